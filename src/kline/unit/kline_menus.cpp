#include "kline/unit/kline_menus.h"

#include <string>

#include "platform/resources.h"

namespace {

constexpr const char* kSmallChartMenu = R"(popup "<RIGHT22>" {
    item "放大" 33275
    item "分时/分析图切换\tF5" 33295
    separator
    item "基本资料\tF10" 622
    item "报价分析" 33039
    item "所属板块\tCtrl+R" 559
    item "重仓持股基金" 34067
    item "上市公司网站" 34103
    separator
    popup "标记当前证券" {
        item "取消标记" 33751
        item "标记文字\tCtrl+Q" 33758
        item "标记1" 33752
        item "标记2" 33753
        item "标记3" 33754
        item "标记4" 33755
        item "标记5" 33756
        item "标记6" 33757
        item "标记管理" 34039
    }
    separator
    item "加入到自选股\tAlt+Z" 32796
    item "加入到板块股\tCtrl+Z" 32795
    item "从板块中删除\tAlt+D" 32797
}
)";

}  // namespace

const char* SmallChartMenuText() { return kSmallChartMenu; }

plat::Menu* LoadSmallChartMenu(plat::Menu& holder) {
    const std::string text = plat::LoadTextResource(plat::GetResourceModule(), kChartMenuResource, plat::RT_MENU);
    if (!text.empty() && holder.LoadFromText(text))
        if (plat::Menu* sub = holder.GetSubMenu(kSmallChartSubMenu)) return sub;
    if (!holder.LoadFromText(kSmallChartMenu)) return nullptr;
    return holder.GetSubMenu(0);
}
