#pragma once
// The main frame's bars beside its views: the side bar ("功能树", id 246) with a
// page per tree kind, the assistant area ("辅助区", id 245) with a page per
// configured assistant page, the floating drawing-tools toolbar ("画线工具", id
// 4104) and the image list of the bars' menus. The frame owns one FrameSideBars
// and makes its parts in its creation order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/frame_commands.h"
#include "controls/side_tree.h"
#include "controls/tabbed_bar.h"
#include "controls/wrap_toolbar.h"
#include "platform/bitmap.h"
#include "platform/controlbar.h"
#include "platform/frame.h"

// The two tab bars' ids (kSideBarId 246, kAssistantAreaId 245): frame_commands.h.
inline constexpr UINT kDrawToolBarId = 4104;
inline constexpr int kBarPageKinds = 20;
inline constexpr int kAssistBarWidth = 220;

// Side-bar page kinds.
enum SidePageKind { kSideGn = 0, kSideGp = 1, kSideZb = 2, kSideZx = 4, kSideWeb = 5, kSideZx2 = 6 };

// One side-bar page: its title and kind, in page order.
struct SidePageSpec {
    std::string title;
    int kind;
};
// The pages the settings ask for: CustomJCB gives 网站服务, 市场信息, 技术指标;
// else 服务 (with HasWebInfo), 功能, 资讯, 股票 (not in the extended editions), 指标.
std::vector<SidePageSpec> SideBarPageSpecs(bool customJCB, bool webInfo, bool extEdition);

// An assistant page (name, kind 0..19, address).
struct AssistPageEntry {
    std::string name;
    int kind = 0;
    std::string address;
};
// The configured assistant pages, in order (empty until a configuration adds some).
std::vector<AssistPageEntry>& AssistPageList();
// The observer page a login may grant: appended once.
void AppendObserverAssistPage(const std::string& appPath);

// The dock side of the main toolbar: the top while it hides itself, else by
// ToolBarPos (1 right, 2 top, 3 bottom, any other value left).
UINT ToolBarDockSide(int autoHideToolBar, int toolBarPos);

// What the creation reads that no reader fills yet: the login's observer-
// information grant and the option that puts the assistant's caption strip on
// the right. Zero until a reader sets them.
struct SideBarCreateSettings {
    int observerInfo = 0;
    int assistCaptionRight = 0;
};
SideBarCreateSettings& GetSideBarCreateSettings();

// The 38 commands of the drawing-tools toolbar, in button order.
const std::vector<UINT>& DrawToolBarCommands();

// A side-bar page whose tree is not built yet: an empty tree in the scheme's colours.
class CEmptySideTree : public CSideTreeWnd {
    PLAT_DECLARE_DYNCREATE(CEmptySideTree)
public:
    CEmptySideTree();
    ~CEmptySideTree() override;
    CBufferedTreeCtrl* Tree() { return &tree_; }

protected:
    int OnCreate(plat::CreateParams& cp) override;
    void OnSize(UINT type, int cx, int cy) override;
    void PostNcDestroy() override;

private:
    CBufferedTreeCtrl tree_;
};

// An assistant page whose information window is not built yet: the scheme's background.
class CEmptyAssistPage : public plat::Window {
    PLAT_DECLARE_DYNCREATE(CEmptyAssistPage)
protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(plat::Dc& dc) override;
    void PostNcDestroy() override;
};

class FrameSideBars {
public:
    // The page class of a side-bar kind; the frame gives the trees it has (the
    // function tree for kind 0). Kinds it leaves null get CEmptySideTree.
    using PageClassOf = std::function<const plat::RuntimeClass*(int kind)>;

    explicit FrameSideBars(plat::FrameWnd& frame);
    ~FrameSideBars();
    FrameSideBars(const FrameSideBars&) = delete;
    FrameSideBars& operator=(const FrameSideBars&) = delete;

    // The drawing-tools toolbar: hidden, floating, rows of 3. False when it cannot be made.
    bool CreateDrawToolBar();
    // Bitmap 240 cut into 13-pixel images (green transparent); none when missing.
    void LoadMenuImages();
    // The frame's dock bars for the sides of `style` that have none: layout dock
    // bars when `layoutBars`, else plain ones. False when one cannot be made.
    bool EnableDockingEx(DWORD style, bool layoutBars);
    // The side bar with the pages, docked left; table[kind] = page index or -1.
    // Hidden when `show` is false; page `select` chosen. False when the bar cannot be made.
    bool CreateSideBar(const std::vector<SidePageSpec>& pages, int width, bool show, int select,
                       const PageClassOf& pageClassOf, int (&table)[kBarPageKinds]);
    // The assistant area: a page per AssistPageList() entry, docked at the bottom.
    bool CreateAssistArea(int height, bool captionRight, bool show, int select, int (&table)[kBarPageKinds]);

    TabControlBar& SideBar() { return side_; }
    TabControlBar& AssistArea() { return assist_; }
    CWrapToolBar& DrawTools() { return draw_; }
    const plat::ImageList* MenuImages() const { return images_.GetImageCount() > 0 ? &images_ : nullptr; }
    // The three bars the frame's modes hide in full screen.
    std::vector<plat::ControlBar*> Bars();

private:
    plat::FrameWnd& frame_;
    TabControlBar side_;
    TabControlBar assist_;
    CWrapToolBar draw_;
    plat::ImageList images_;
    std::vector<std::unique_ptr<plat::DockBar>> dockBars_;
};
