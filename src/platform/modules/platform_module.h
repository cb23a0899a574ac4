#pragma once

#include <QFunctionPointer>

namespace vornex::platform {

// Parts of the platform layer that link libraries start-up has no use for
// (libcurl with its TLS, Kerberos, LDAP and SSH libraries; Qt Multimedia with
// its audio codecs) live in modules of their own, libvornex_<name>.so beside
// the library that holds this code, so that only their first use pays for
// loading them. A module stays loaded for the rest of the process.
//
// The function `function` of module `name`. Throws std::runtime_error with the
// loader's reason when the module or the function is missing.
QFunctionPointer moduleFunction(const char* name, const char* function);

}  // namespace vornex::platform
