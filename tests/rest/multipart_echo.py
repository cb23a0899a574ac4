"""Answers each multipart POST with what werkzeug's form parser read from it.

Listens on 127.0.0.1 at a free port and prints the port on its first line.
"""
import base64
import json
import logging

from werkzeug.serving import make_server
from werkzeug.wrappers import Request, Response


@Request.application
def echo(request):
    files = [
        {
            "field": field,
            "fileName": upload.filename,
            "contentType": upload.content_type,
            "bytes": base64.b64encode(upload.read()).decode("ascii"),
        }
        for field, upload in request.files.items(multi=True)
    ]
    return Response(json.dumps({"files": files}), content_type="application/json")


logging.getLogger("werkzeug").setLevel(logging.ERROR)
server = make_server("127.0.0.1", 0, echo)
print(server.server_port, flush=True)
server.serve_forever()
