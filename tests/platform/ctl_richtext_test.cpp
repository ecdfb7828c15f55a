/*
 * Checks how a RichTextView reports clicks on links, keeps the formats of its runs and wraps text.
 * The host's inspect callback stores the button part of each EN_LINK notice with its character
 * range in `links`. Layout decides where a character lands, so tests set the text first and then
 * ask PointOf for a spot to click. Positions count characters, not bytes, and a paragraph break
 * counts as one.
 */
#include "platform/ctl_richtext.h"

#include <gtest/gtest.h>

#include "ctl_test_util.h"

namespace {

using plat::Point;
using plat::Rect;
using plat::RichTextView;

class RichTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get().UseVirtualTime(1700000000000);
        ASSERT_TRUE(host.Make());
        ASSERT_TRUE(rt.Create(WS_VISIBLE, Rect{10, 10, 390, 200}, &host, 1474));
        host.inspect = [this](const plat::NmHdr& h) {
            if (h.code == EN_LINK) {
                const auto& l = reinterpret_cast<const plat::EnLink&>(h);
                // Moving the pointer over a link sends EN_LINK too. Dropping those messages leaves
                // exactly one press and one release for a click.
                if (l.msg != WM_MOUSEMOVE && l.msg != WM_SETCURSOR) links.push_back({l.msg, l.chrg.cpMin, l.chrg.cpMax});
            }
        };
        ctltest::Pump();
    }
    // A client point on character cp (searched, as layout decides where it is).
    Point PointOf(LONG cp) {
        // Scans the 380 x 190 control on a 2-pixel grid and returns the first hit from the top
        // left, or (-1, -1) if the character is not found. A point is good only until the text
        // changes.
        for (int y = 0; y < 190; y += 2)
            for (int x = 0; x < 380; x += 2)
                if (rt.CharFromPos(Point{x, y}) == cp) return Point{x, y};
        return Point{-1, -1};
    }
    struct Link {
        UINT msg;
        LONG a, b;
    };
    ctltest::Host host;
    RichTextView rt;
    std::vector<Link> links;
};

TEST_F(RichTextTest, ClickOnALinkIsReportedWithItsRange) {
    rt.SetEventMask(ENM_LINK);
    rt.SendMessage(EM_AUTOURLDETECT, TRUE, 0);
    rt.SetText("欢迎使用系统！\n详情见 http://www.example.com/a 或致电。");
    const std::string url = "http://www.example.com/a";
    // Seven characters and a break make 8, three characters and a space make 4, so the link starts
    // at 12. The URL has 24 characters and ends at 36.
    const LONG start = 8 + 4;  // first paragraph and its break, then "详情见 "
    EXPECT_EQ(rt.GetTextRange(start, start + static_cast<LONG>(url.size())), url);
    Point p = PointOf(start + 3);
    ASSERT_GE(p.x, 0);
    ctltest::ClickAt(rt, p);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].msg, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(links[1].msg, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(links[0].a, start);
    EXPECT_EQ(links[0].b, start + static_cast<LONG>(url.size()));
    // The owner reads the link through the selection, as link handlers do.
    plat::CharRange r{links[0].a, links[0].b};
    rt.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(rt.GetSelText(), url);
}

TEST_F(RichTextTest, WithoutTheLinkMaskOrOffALinkNothingIsReported) {
    plat::CharFormat link;
    link.dwMask = CFM_LINK;
    link.dwEffects = CFE_LINK;
    // This text fills positions 0 to 4, so the two link characters take 5 and 6 and the range is 5
    // to 7. Position 1 is plain text, position 6 is on the link.
    rt.SetText("普通文字 ");
    rt.AppendText("链接", &link);
    Point p = PointOf(6);
    ctltest::ClickAt(rt, p);
    EXPECT_TRUE(links.empty());  // no ENM_LINK
    rt.SetEventMask(ENM_LINK);
    ctltest::ClickAt(rt, PointOf(1));
    EXPECT_TRUE(links.empty());
    ctltest::ClickAt(rt, PointOf(6));
    ASSERT_FALSE(links.empty());
    EXPECT_EQ(links[0].a, 5);
    EXPECT_EQ(links[0].b, 7);
}

TEST_F(RichTextTest, RunsKeepTheirFormatsAndTextWraps) {
    plat::CharFormat red;
    red.dwMask = CFM_COLOR | CFM_BOLD | CFM_SIZE;
    red.crTextColor = RGB(255, 0, 0);
    red.dwEffects = CFE_BOLD;
    // The height is in twips, twenty to a point, so 240 means 12 points.
    red.yHeight = 240;
    rt.SetText("");
    rt.AppendText("标题\n", &red);
    rt.AppendText(std::string(60, 'w') + " tail");
    EXPECT_EQ(rt.GetCharFormatAt(0).crTextColor, RGB(255, 0, 0));
    EXPECT_TRUE(rt.GetCharFormatAt(1).dwEffects & CFE_BOLD);
    // Positions 0 and 1 are the heading and 2 is its break, so 4 is in the text appended without a
    // format, which must not inherit the bold.
    EXPECT_FALSE(rt.GetCharFormatAt(4).dwEffects & CFE_BOLD);
    EXPECT_GE(rt.GetLineCount(), 3);  // the long word does not fit one line
    // Two characters of three UTF-8 bytes each and the two-byte break make 8. The break went in as
    // "\n" and comes back as "\r\n".
    EXPECT_EQ(rt.GetText().substr(0, 8), "标题\r\n");
}

}  // namespace
