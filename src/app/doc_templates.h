#pragma once
// The document templates: one per document kind, found by the document name by
// which views are opened ("Grid", "Com", "HomePage" ...). Every kind shares the
// one document class; a template names the view class and the child-frame class
// that a new view of its kind gets. Kinds whose views are not built yet show a
// placeholder view that paints the document name.
#include <string>
#include <vector>

#include "platform/frame.h"

struct DocTemplate {
    int resourceId = 0;           // menu and document strings
    std::string docName;          // "Grid", "Com" ...
    const plat::RuntimeClass* viewClass = nullptr;
    const plat::RuntimeClass* frameClass = nullptr;  // null: the plain child frame
    const plat::RuntimeClass* docClass = nullptr;    // CComDoc for every kind
    plat::Menu* menu = nullptr;   // the shared menu (not owned)
};

class DocTemplateList {
public:
    void Add(DocTemplate t) { templates_.push_back(std::move(t)); }
    void Clear() { templates_.clear(); }
    int Count() const { return static_cast<int>(templates_.size()); }
    const DocTemplate& At(int i) const { return templates_[static_cast<std::size_t>(i)]; }
    DocTemplate& At(int i) { return templates_[static_cast<std::size_t>(i)]; }
    // The template of a document name (compared exactly), or null.
    const DocTemplate* Find(const std::string& docName) const;
    void SetSharedMenu(plat::Menu* menu);

private:
    std::vector<DocTemplate> templates_;
};

// The 25 templates in their registration order.
void RegisterDocTemplates(DocTemplateList& list);

// What a view of a kind that is not built yet shows: its document name, centred.
class PlaceholderDocView : public plat::View {
    PLAT_DECLARE_DYNAMIC(PlaceholderDocView)
public:
    explicit PlaceholderDocView(std::string docName) : docName_(std::move(docName)) {}
    const std::string& DocName() const { return docName_; }

protected:
    void OnDraw(plat::Dc& dc) override;
    void OnInitialUpdate() override;
    void OnDestroy() override;
    void OnActivateView(bool activate, plat::View* activated, plat::View* deactivated) override;
    // Typed characters open the keyboard spirit.
    bool PreTranslateMessage(plat::Msg& msg) override;

private:
    std::string docName_;
    BOOL spiritOpen_ = FALSE;
};
