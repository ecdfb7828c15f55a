/*
 * Builds the table that ties each document name to its view, frame and document class, and
 * implements the view that stands in for kinds without one of their own. RegisterDocTemplates
 * fills a DocTemplateList, Find hands out pointers into it, and SetSharedMenu has to follow
 * registration because new templates start with a null menu. A placeholder view reports its
 * creation, activation and destruction through the view services, whose hooks may be unset.
 */
#include "app/doc_templates.h"

#include "app/frame/child_frame.h"
#include "app/frame/com_doc.h"
#include "controls/sidebar_hooks.h"
#include "core/view_services.h"
#include "platform/dc.h"
#include "units/layout/com_view2.h"
#include "units/views/com_view.h"
#include "units/views/grid_view.h"

// Dynamic but not creatable: the constructor needs a name, which the classes generated below
// supply from their default constructors.
PLAT_IMPLEMENT_DYNAMIC(PlaceholderDocView, plat::View)

namespace {

// One creatable placeholder class per document kind not built yet.
#define QOVA_DOC_PLACEHOLDER(cls, name)                 \
    class cls : public PlaceholderDocView {             \
        PLAT_DECLARE_DYNCREATE(cls)                     \
    public:                                             \
        cls() : PlaceholderDocView(name) {}             \
    };                                                  \
    PLAT_IMPLEMENT_DYNCREATE(cls, PlaceholderDocView)

// The string is what the view paints and reports to the view services. Find looks at the separate
// name in the table further down, so the two have to be kept alike by hand.
QOVA_DOC_PLACEHOLDER(HomePageDocView, "HomePage")
QOVA_DOC_PLACEHOLDER(NewsDocView, "News")
QOVA_DOC_PLACEHOLDER(TxtDocView, "Txt")
QOVA_DOC_PLACEHOLDER(F11TxtDocView, "F11Txt")
QOVA_DOC_PLACEHOLDER(HisDocView, "His")
QOVA_DOC_PLACEHOLDER(WebInfoDocView, "WebInfo")
QOVA_DOC_PLACEHOLDER(CjzxDocView, "Cjzx")
QOVA_DOC_PLACEHOLDER(Cjzx2DocView, "Cjzx2")
QOVA_DOC_PLACEHOLDER(JjDocView, "Jj")
QOVA_DOC_PLACEHOLDER(TopFuncDocView, "TopFunc")
QOVA_DOC_PLACEHOLDER(PyWebDocView, "PyWeb")
QOVA_DOC_PLACEHOLDER(TopicDocView, "Topic")
QOVA_DOC_PLACEHOLDER(CwzbDocView, "Cwzb")
QOVA_DOC_PLACEHOLDER(BKCwzbDocView, "BKCwzb")
QOVA_DOC_PLACEHOLDER(PyDocView, "Py")
QOVA_DOC_PLACEHOLDER(MultiPyDocView, "MultiPy")
QOVA_DOC_PLACEHOLDER(DBAdvDocView, "DBAdv")
QOVA_DOC_PLACEHOLDER(DBBrowseDocView, "DBBrowse")
QOVA_DOC_PLACEHOLDER(BKAdvDocView, "BKAdv")
QOVA_DOC_PLACEHOLDER(HGAdvDocView, "HGAdv")
QOVA_DOC_PLACEHOLDER(JJAdvDocView, "JJAdv")
QOVA_DOC_PLACEHOLDER(DBToolDocView, "DBTool")

#undef QOVA_DOC_PLACEHOLDER

}  // namespace

// The first match wins, so a duplicate name would hide the later template. The result points into
// the vector: a later Add or Clear leaves it dangling.
const DocTemplate* DocTemplateList::Find(const std::string& docName) const {
    for (const DocTemplate& t : templates_)
        if (t.docName == docName) return &t;
    return nullptr;
}

// Reaches just the templates present now; those added afterwards keep the menu they came with.
void DocTemplateList::SetSharedMenu(plat::Menu* menu) {
    for (DocTemplate& t : templates_) t.menu = menu;
}

void RegisterDocTemplates(DocTemplateList& list) {
    // Clearing first lets a repeated call give the same list instead of doubling it, but it also
    // drops the shared menu and ends the life of pointers from Find.
    list.Clear();
    // MultiPy lives in the outlook-bar frame; every other kind (DBTool too) in the plain child frame.
    const struct {
        int id;
        const char* name;
        const plat::RuntimeClass* view;
    } table[] = {
        {132, "HomePage", HomePageDocView::StaticClass()}, {130, "Grid", CGridView::StaticClass()},
        {179, "News", NewsDocView::StaticClass()},         {178, "Txt", TxtDocView::StaticClass()},
        {177, "F11Txt", F11TxtDocView::StaticClass()},     {332, "His", HisDocView::StaticClass()},
        {449, "Com", CComView::StaticClass()},             {448, "Com2", CComView2::StaticClass()},
        {450, "WebInfo", WebInfoDocView::StaticClass()},   {497, "Cjzx", CjzxDocView::StaticClass()},
        {498, "Cjzx2", Cjzx2DocView::StaticClass()},       {796, "Jj", JjDocView::StaticClass()},
        {797, "TopFunc", TopFuncDocView::StaticClass()},   {793, "PyWeb", PyWebDocView::StaticClass()},
        {333, "Topic", TopicDocView::StaticClass()},       {499, "Cwzb", CwzbDocView::StaticClass()},
        {331, "BKCwzb", BKCwzbDocView::StaticClass()},     {495, "Py", PyDocView::StaticClass()},
        {496, "MultiPy", MultiPyDocView::StaticClass()},   {334, "DBAdv", DBAdvDocView::StaticClass()},
        {335, "DBBrowse", DBBrowseDocView::StaticClass()}, {330, "BKAdv", BKAdvDocView::StaticClass()},
        {343, "HGAdv", HGAdvDocView::StaticClass()},       {336, "JJAdv", JJAdvDocView::StaticClass()},
        {337, "DBTool", DBToolDocView::StaticClass()},
    };
    for (const auto& e : table) {
        // The std::string makes this a comparison of text, not of addresses: "MultiPy" gets the
        // outlook-bar frame, "Py" the plain one.
        const plat::RuntimeClass* frame =
            std::string(e.name) == "MultiPy" ? CChildFrame_OutBar::StaticClass() : CChildFrame::StaticClass();
        list.Add(DocTemplate{e.id, e.name, e.view, frame, CComDoc::StaticClass(), nullptr});
    }
}

void PlaceholderDocView::OnDraw(plat::Dc& dc) {
    const plat::Rect c = GetClientRect();
    dc.FillSolidRect(c, RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    plat::Font font;
    font.CreatePointFont(160, "宋体");
    plat::Font* old = dc.SelectObject(&font);
    dc.SetTextColor(RGB(255, 255, 0));
    // DrawText takes a pointer to a changeable rectangle, so it gets a copy.
    plat::Rect r = c;
    dc.DrawText(docName_, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The local font must be out of the DC before it is destroyed at the end of this function.
    dc.SelectObject(old);
}

void PlaceholderDocView::OnInitialUpdate() {
    // The base class finishes its own set-up before the view is announced under its document name.
    plat::View::OnInitialUpdate();
    if (GetViewServices().addView) GetViewServices().addView(docName_, this);
}

void PlaceholderDocView::OnDestroy() {
    // Deregistered while the window still exists, so that the services drop their pointer before
    // the base class tears the view down.
    if (GetViewServices().removeView) GetViewServices().removeView(this);
    plat::View::OnDestroy();
}

void PlaceholderDocView::OnActivateView(bool activate, plat::View* activated, plat::View* deactivated) {
    plat::View::OnActivateView(activate, activated, deactivated);
    if (GetViewServices().noteActivation) GetViewServices().noteActivation(activate ? 1 : 0, this);
}

bool PlaceholderDocView::PreTranslateMessage(plat::Msg& msg) {
    // Only characters addressed to this window itself count. The hook gets the address of
    // spiritOpen_, so that state is kept per view; a true result swallows the key.
    if (msg.message == WM_CHAR && msg.hwnd == hwnd())
        if (const auto& spirit = GetSideBarHooks().showKeyboardSpirit)
            if (spirit(&msg, this, &spiritOpen_, 0)) return true;
    return plat::View::PreTranslateMessage(msg);
}
