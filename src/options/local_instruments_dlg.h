#pragma once
// "定制品种管理": the pages of the local composite, external and delisted
// instruments. Their editors and files are not built yet: each page lists
// nothing and changes nothing.
#include "platform/dialog.h"
#include "platform/types.h"

class CLocalIndexMngDlg : public plat::PropertyPage {
public:
    static constexpr UINT kTemplateId = 891;
    CLocalIndexMngDlg();
};
class CLocalExternMngDlg : public plat::PropertyPage {
public:
    static constexpr UINT kTemplateId = 893;
    CLocalExternMngDlg();
};
class CLocalPtStkMngDlg : public plat::PropertyPage {
public:
    static constexpr UINT kTemplateId = 898;
    CLocalPtStkMngDlg();
};

// The local instruments' manager; null until the local instruments are built.
class LocalStockManager {
public:
    virtual ~LocalStockManager() = default;
    // Asks, then computes the local composite indexes.
    virtual void ComputeIndexes(HWND parent) = 0;
};
extern LocalStockManager* g_pLocalStockManager;

// The update-data dialog's state that other commands read: the mode it runs in
// next (2: before a fund-holding list) and whether it has run since the start.
extern int g_DataUpdateMode;
extern int g_DataUpdateRan;
