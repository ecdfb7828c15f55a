/*
 * The shared document: it carries only a modified flag.
 */
#include "app/frame/com_doc.h"

PLAT_IMPLEMENT_DYNCREATE(CComDoc, plat::Object)

int CComDoc::OnNewDocument() {
    SetModifiedFlag(false);
    return 1;
}

void CComDoc::Serialize(std::vector<std::uint8_t>&, bool) {}
