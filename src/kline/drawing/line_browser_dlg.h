#pragma once
// "画线浏览": lists every stored line (instrument, pane, period, type, anchors)
// and deletes or edits them in bulk on a private copy of the store. OK replaces
// the store by the copy and saves it; Cancel leaves the store as it was.
#include <cstdlib>
#include <memory>

#include "kline/drawing/draw_line_store.h"
#include "platform/dialog.h"

class CLineBrowserDlg : public plat::Dialog {
public:
    static constexpr UINT kResourceId = 808;
    static constexpr UINT kListId = 1943, kDeleteId = 1942, kEditId = 2014, kDeleteAllId = 2044;
    static constexpr int kRowHeight = 16;  // rows are at least this high

    // Copies the store's lines; an empty store (or no memory) gives no copy.
    explicit CLineBrowserDlg(plat::Window* parent = nullptr, DrawLineStore* store = &g_DrawLineStore);
    ~CLineBrowserDlg() override;

    bool HasCopy() const { return rows_ != nullptr; }
    int Count() const { return count_; }
    const DrawLineRecord* Rows() const { return rows_.get(); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    struct FreeRows {
        void operator()(DrawLineRecord* p) const { std::free(p); }
    };

    void Fill();
    void SelectAt(int position);
    // The first selected item; -1 (after telling the user) when none is.
    int FirstSelected();
    void DeleteSelected();
    void EditSelected();
    void DeleteAll();

    DrawLineStore* store_;
    std::unique_ptr<DrawLineRecord, FreeRows> rows_;
    int count_ = 0;
    int capacity_ = 0;
};
