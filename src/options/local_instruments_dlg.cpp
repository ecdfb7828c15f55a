/*
 * Defines three property pages that differ only in their texts, and three globals with their
 * starting values. Page gives each a heading and a list, and no code here puts rows into the list.
 */
#include "options/local_instruments_dlg.h"

LocalStockManager* g_pLocalStockManager = nullptr;
int g_DataUpdateMode = 0;
int g_DataUpdateRan = 0;

namespace {

plat::DialogTemplate Page(const char* title, const char* heading) {
    plat::DialogTemplate t;
    t.caption = title;
    t.size = plat::Size{400, 260};
    t.AddStatic(1001, heading, plat::Rect{10, 10, 390, 28});
    t.AddList(1002, plat::Rect{10, 32, 390, 250});
    return t;
}

}  // namespace

CLocalIndexMngDlg::CLocalIndexMngDlg() : plat::PropertyPage(Page("组合品种", "本地组合品种")) {}
CLocalExternMngDlg::CLocalExternMngDlg() : plat::PropertyPage(Page("外部品种", "本地外部品种")) {}
CLocalPtStkMngDlg::CLocalPtStkMngDlg() : plat::PropertyPage(Page("退市品种", "本地退市品种")) {}
