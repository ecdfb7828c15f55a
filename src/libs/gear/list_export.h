#pragma once
// A report list written as a text file: the column titles, then one line per row,
// columns padded to their widest text. GBK on disk, CRLF line ends.
#include <string>

namespace plat {
class ListView;
}

namespace gear {

// Non-zero on success. The file is replaced through a temporary file beside it.
int ListCtrl2Txt(const plat::ListView& list, const std::string& path);

}  // namespace gear
