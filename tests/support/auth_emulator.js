// Starts the Authentication emulator of the Firebase tools on 127.0.0.1 at a
// free port and prints "listening <port>". It loads the emulator's server
// directly: the command-line tool would first look up the network, which these
// machines do not reach. Ends when its standard input closes, so it never
// outlives the test program that started it.
const path = require("path");
const [tools, projectId] = process.argv.slice(2);
const { createApp } = require(path.join(tools, "lib", "emulator", "auth", "server"));

createApp(projectId).then(
  (app) => {
    const server = app.listen(0, "127.0.0.1", () => {
      process.stdout.write(`listening ${server.address().port}\n`);
    });
  },
  (error) => {
    process.stderr.write(`${error.stack || error}\n`);
    process.exit(1);
  },
);
process.stdin.on("end", () => process.exit(0));
process.stdin.resume();
