/*
 * Joins fixed text with version macros, so it names the Qt and OpenSSL headers used at compile
 * time.
 */
#include "platform/build_info.h"

#include <QtCore/qglobal.h>
#include <openssl/opensslv.h>

namespace plat {

std::string BuildInfo() {
    std::string s = "platform layer: Qt ";
    s += QT_VERSION_STR;
    s += " (windows, painting), POSIX (files, sockets, processes), iconv (GBK), ";
    s += OPENSSL_VERSION_TEXT;
    return s;
}

}  // namespace plat
