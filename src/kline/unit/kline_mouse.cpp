// The chart's mouse: cursors, cross-hair and tips on a move; pan, time-axis
// zoom, box zoom, divider and object drags; pane enlargement on a double
// click; and the placing of a drawing tool by presses and releases.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/color_table.h"
#include "comm/comm_globals.h"
#include "controls/draw_helper.h"
#include "controls/tooltips.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "kline/drawing/draw_line_store.h"
#include "kline/drawing/text_tool_dlg.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_interaction.h"
#include "kline/unit/kline_messages.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "units/base/unit_messages.h"

namespace {

constexpr int kTimeAxis = 16;
constexpr int kBackgroundWord = 0, kTextWord = 9;
// Set in panMode beside the mode's own 1 while a button holds the chart; OnLButtonUp puts panMode
// back to 1.
constexpr std::uint32_t kPanHeld = 0x10000;
constexpr UINT kSelfPaneCount = 1145, kSelfHistoryRecall = 1142;
constexpr UINT kCmdQuoteInfo = 4021, kCmdChartMarks = 1928, kCmdIntraday = 4331;

void Show(int id) { plat::SetCursor(id ? KLineCursor(id) : plat::LoadStandardCursor(IDC_ARROW)); }

bool CtrlDown() { return (plat::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// The mouse handlers get points in view coordinates, as unitRect is. Pane, axis and button
// rectangles are unit-local, so points are converted before they are tested against those.
plat::Point Local(const FXT_UNIT& u, plat::Point p) { return plat::Point{p.x - u.unitRect.left, p.y - u.unitRect.top}; }

// Takes a view x and answers an absolute bar index.
int BarUnder(const FXT_UNIT& u, int x) { return u.firstVisible + u.XToVisibleBar(x - u.unitRect.left); }

// Tests only the upper and right limits of the strip, so OnMouseMove checks unitRect as well.
bool InTimeAxis(const FXT_UNIT& u, plat::Point p) {
    return p.y >= u.unitRect.bottom - kTimeAxis && p.x < u.unitRect.right - u.axisWidth;
}

bool InTopCorner(const FXT_UNIT& u, plat::Point p) {
    return p.y < u.unitRect.top + 20 && (p.x <= u.unitRect.left + 20 || p.x >= u.unitRect.right - 20);
}

// inner picks the plot area, used for presses; the outer rectangle is used for double clicks. -1
// means no pane.
int PaneAt(const FXT_UNIT& u, plat::Point local, bool inner) {
    for (int p = 0; p < u.paneCount && p < kMaxChartPanes; ++p)
        if ((inner ? u.panes[p].innerRect : u.panes[p].outerRect).Contains(local)) return p;
    return -1;
}

// Takes a unit-local rectangle; ClipCursor wants screen coordinates, hence the two conversions.
// The clip holds until ClipCursor(nullptr), so each drag that sets one relies on the button-up
// code to lift it.
void ClipTo(const FXT_UNIT& u, plat::Rect r) {
    r.Offset(u.unitRect.left, u.unitRect.top);
    if (u.ownerView) u.ownerView->ClientToScreen(r);
    plat::ClipCursor(&r);
}

void ClipToView(const FXT_UNIT& u, plat::Rect r) {
    if (u.ownerView) u.ownerView->ClientToScreen(r);
    plat::ClipCursor(&r);
}

void XorBox(plat::Dc* dc, plat::Point a, plat::Point b) {
    if (!dc) return;
    // On the background this pen gives the text colour: 0x20 with a text of 0xE0 makes a pen of
    // 0xC0, and 0x20 ^ 0xC0 is 0xE0. Drawing the same box again gives 0x20 back, which is how it
    // is erased.
    const COLORREF colour = SchemeColor(kBackgroundWord) ^ SchemeColor(kTextWord);
    const int old = dc->SetROP2(R2_XORPEN);
    g_DrawHelper.DrawColorLine(dc, a.x, a.y, b.x, a.y, colour, PS_SOLID, 1);
    g_DrawHelper.DrawColorLine(dc, b.x, a.y, b.x, b.y, colour, PS_SOLID, 1);
    g_DrawHelper.DrawColorLine(dc, b.x, b.y, a.x, b.y, colour, PS_SOLID, 1);
    g_DrawHelper.DrawColorLine(dc, a.x, b.y, a.x, a.y, colour, PS_SOLID, 1);
    dc->SetROP2(old);
}

// Like XorBox, a second call with the same y removes the line. It ends where the value axis
// begins.
void XorDivider(FXT_UNIT& u, plat::Dc* dc, int y) {
    if (!dc) return;
    const int old = dc->SetROP2(R2_XORPEN);
    g_DrawHelper.DrawColorLine(dc, u.unitRect.left, y, u.unitRect.right - u.axisWidth, y, SchemeColor(kTextWord), PS_SOLID, 1);
    dc->SetROP2(old);
}

void PopTip(FXT_UNIT& u) {
    if (u.toolTip) {
        u.toolTip->Pop();
        if (u.ownerView) u.toolTip->UpdateText(u.ownerView, std::string());
    }
    u.tipText.clear();
}

void ResetPlacing(FXT_UNIT& u) {
    ResetLineState(u.lineState);
    std::memset(&u.lineDraft, 0, sizeof u.lineDraft);
}

// The line is complete: its own style unless the defaults apply, stored unless
// it only measures.
void CompleteLine(FXT_UNIT& u) {
    DrawLineRecord& d = u.lineDraft;
    // A text's bytes run over the style fields: those keep the text.
    if (!IsLineTextTool(d.toolId)) {
        // The line takes the current width, style and colour as its own only when g_DefaultLine is
        // 0.
        if (g_DefaultLine == 0) {
            d.customStyle = 1;
            d.penWidth = g_LineWidth;
            d.penStyle = g_LineStyle;
            d.colour = static_cast<std::uint32_t>(g_LineColor);
        } else {
            d.customStyle = 0;
        }
    }
    // Must come before ResetPlacing, which zeroes the draft that d refers to.
    if (d.toolId != kToolMeasure) g_DrawLineStore.Add(&d);
    ResetPlacing(u);
    u.Repaint();
}

// The text dialog of the text tools: false when nothing is to be stored.
bool RunTextDialog(FXT_UNIT& u, plat::Dc* dc) {
    // The pointer is still clipped to the pane from the press and could not reach the dialog
    // otherwise.
    plat::ClipCursor(nullptr);
    // Moves that arrive while the dialog is open are then not taken for placing.
    u.lineState.placing = 0;
    CTextToolDlg dlg(u.ownerView);
    dlg.fixedText = u.lineDraft.toolId == kToolFixedText ? 1 : 0;
    const bool ok = dlg.DoModal() == IDOK;
    // A text of blanks only counts as a cancel; the draft is dropped and the caller must not go on
    // with it.
    if (!ok || TrimLineTextBlanks(dlg.text).empty()) {
        ResetPlacing(u);
        u.Repaint();
        return false;
    }
    DrawLineRecord& d = u.lineDraft;
    SetLineText(d, dlg.text);
    std::uint8_t* raw = reinterpret_cast<std::uint8_t*>(&d);
    std::memset(raw + 237, 0, 4);
    d.textCustomColour = 1;
    d.fontSize = g_TxtFontSize;
    d.textColour = static_cast<std::uint32_t>(dlg.colour);
    // The width is measured with the font selected in dc, and is 0 without a context.
    d.textExtent = dc ? dc->GetTextExtent(GetLineText(d)).cx : 0;
    return true;
}

// The first press starts the line with anchor 0, and a refusal drops the whole placing. Later
// presses set the anchor numbered by placedCount. For a three-point tool the first press and
// release make 2, and the second press sets anchor 2 and completes the line.
void PlacePress(FXT_UNIT& u, plat::Point p) {
    PopTip(u);
    UserLineState& s = u.lineState;
    KLineInteractionEntries& e = GetKLineInteractionEntries();
    if (s.placedCount == 0) {
        s.placedCount = 1;
        if (!e.beginUserLine(u, p)) ResetPlacing(u);
        return;
    }
    e.setLineAnchor(u, s.placedCount, p);
    s.placedCount += 1;
    if (s.placedCount >= GetLineToolPointCount(s.activeTool)) CompleteLine(u);
}

void PlaceRelease(FXT_UNIT& u, plat::Dc* dc, plat::Point p) {
    UserLineState& s = u.lineState;
    s.track[1] = p;
    // The release of the first drag gives anchor 1, so a two-point line is done in one press, drag
    // and release.
    GetKLineInteractionEntries().setLineAnchor(u, 1, p);
    s.placedCount += 1;
    // Text tools ask for their text before the line is completed; on false the draft has already
    // been reset.
    if (s.activeTool == kToolText || s.activeTool == kToolFixedText)
        if (!RunTextDialog(u, dc)) return;
    // Tools with more points stay in placing, with the pointer still clipped, and wait for the
    // next press.
    if (s.placedCount < GetLineToolPointCount(s.activeTool)) return;
    CompleteLine(u);
    plat::ClipCursor(nullptr);
}

// The tail of a move: the cross-hair follows, the link and the view are told.
int MoveTail(FXT_UNIT& u, plat::Dc* dc, plat::Point p) {
    // A mouse move takes over from the keyboard cursor: its cross is erased and the mouse cross
    // switched on.
    if (u.keyCursor) {
        u.EraseCrossHair(dc);
        u.crossCursor = 1;
    }
    const plat::Point local = Local(u, p);
    if (u.crossCursor && p.x < u.unitRect.right - u.axisWidth && p.y < u.unitRect.bottom - kTimeAxis) {
        // Drawn at the old crossPoint this erases the cross, so it must precede the assignment;
        // the call after the titles draws it at the new point.
        if (dc) u.DrawCrossHair(dc);
        u.crossPoint = p;
        u.FillCursorData(BarUnder(u, p.x));
        if (dc) {
            u.PaintTitles(dc, local.x, local.y, FALSE);
            u.DrawCrossHair(dc);
        }
        u.UpdateDataWindow();
    } else {
        if (dc) u.DrawCrossHair(dc);
        // (0, 0) stands for no cross point; other branches test crossPoint.x > 0 before they
        // erase.
        u.crossPoint = plat::Point{};
    }
    // BarUnder wants a view x, so the unit-local keyPoint is shifted back.
    u.cursorIndex = BarUnder(u, u.keyCursor ? u.keyPoint.x + u.unitRect.left : p.x);
    if (const BarRecord* bars = u.MainBars(); bars && u.cursorIndex > 0 && u.cursorIndex < u.barCount)
        u.cursorBar = bars[u.cursorIndex];
    if (u.lineState.placing) GetKLineInteractionEntries().trackNewLinePoint(u, dc, p);
    if (g_KLineLink.bars) {
        // The published bar is not allowed to fall before the first visible one.
        u.PublishChartLink(p.y, std::max(BarUnder(u, p.x), u.firstVisible));
        if (u.ownerView) {
            u.ownerView->SendMessage(UM_UNIT_NOTIFY, 5, u.unitNo);
            if (u.keyCursor || u.crossCursor) u.ownerView->SendMessage(UM_UNIT_NOTIFY, 6, u.unitNo);
        }
    }
    return 1;
}

}  // namespace

// The cases are tried in order and the first that applies ends the move: placing, panning, the
// time axis, a dragged line, a held object, the selection box, then the free pointer. Most finish
// in MoveTail, which moves the cross and informs the view.
void FXT_UNIT::OnMouseMove(plat::Dc* dc, plat::Point p) {
    // 1.
    if (p == lastMouse) return;
    // Must be read before lastMouse is overwritten; the axis labels are painted only from the
    // second move on.
    const bool hadPoint = lastMouse.x > 0 && lastMouse.y > 0;
    lastMouse = p;
    const plat::Point local = Local(*this, p);
    // 2.
    if (lineState.placing) {
        PopTip(*this);
        Show(407);
        MoveTail(*this, dc, p);
        return;
    }
    // 3. Pan mode.
    if (panMode) {
        Show(486);
        // Pan mode with no button held is an ordinary move with another cursor.
        if (!(panMode & kPanHeld)) {
            MoveTail(*this, dc, p);
            return;
        }
        const int cur = BarUnder(*this, p.x);
        double delta = dragStartValue - YToValue(dragPane, local.y);
        ChartPane& pane = panes[dragPane];
        if (leftDown) {
            // Keeps the grabbed bar under the pointer. Bar 130 held at offset 30 and dragged to
            // offset 35 reads as 135, so the chart scrolls by -5 and offset 35 shows 130 again;
            // dragStartBar therefore needs no update.
            ScrollBars(dragStartBar - cur);
            // The value axis follows in the same way: 10.0 grabbed and 9.5 now under the pointer
            // shift an axis of 8..12 to 8.5..12.5. Pane 0 keeps its axis in modes 3 and 4.
            if (std::fabs(delta) > 0.0001 && !(dragPane == 0 && (axisMode == 3 || axisMode == 4))) {
                pane.axisMax += delta;
                pane.axisMin += delta;
                pane.valueMax += delta;
                pane.valueMin += delta;
            }
        } else if (rightDown) {
            const int d = cur - dragStartBar;
            // Comes to slotCount + d: 200 slots and a drag of 50 bars give 250.
            int n = static_cast<int>((static_cast<double>(d) / slotCount + 1.0) * slotCount);
            if (n > barCount) n = barCount + 3;
            // The floor is applied after the upper limit, so a short history of 10 bars still gets
            // 20 slots and not 13.
            if (n <= 20) n = 20;
            slotCount = n;
            LayoutBars(FALSE, FALSE);
            // The first test guards the division. The axis changes by 3 % only after the pointer's
            // value has moved more than 1 % from the reference.
            if (dragStartValue != 0 && std::fabs(delta / dragStartValue) > 0.01) {
                if (delta < -0.0001) {
                    pane.axisScale *= 1.03;
                    pane.axisMax *= 0.97;
                    pane.valueMax *= 0.97;
                } else if (delta > 0.0001) {
                    pane.axisScale *= 0.97;
                    pane.axisMax *= 1.03;
                    pane.valueMax *= 1.03;
                }
                // The reference is taken anew with the changed scale, so the next step needs
                // another 1 %.
                dragStartValue = YToValue(dragPane, local.y);
            }
        }
        CalcAllTicks();
        Repaint();
        return;
    }
    // 4. The time-axis strip.
    if (unitRect.Contains(p) && InTimeAxis(*this, p)) {
        // Erased before crossPoint is cleared, as the cross is drawn from that point. This branch
        // skips MoveTail, so nothing is published from the strip.
        if (dc) DrawCrossHair(dc);
        crossPoint = plat::Point{};
        if (!cursorSet) Show(4004);
        // 0 means no drag began on the strip; the button-down handlers store the pressed bar here.
        if (dragStartBar != 0) {
            if (leftDown) {
                const int d = BarUnder(*this, p.x) - dragStartBar;
                // Zooms only while the pointer is on the same side of dragRef as the bar
                // difference d points.
                if ((p.x - dragRef.x) * d > 0) {
                    int n = static_cast<int>((static_cast<double>(d) / slotCount + 1.0) * slotCount);
                    // 200 slots and 50 bars give 250. The inner max keeps the upper bound at 20 or
                    // more when the history has fewer than ten bars, as std::clamp requires.
                    slotCount = std::clamp(n, 20, std::max(20, barCount + 10));
                    LayoutBars(TRUE, FALSE);
                    CalcAllTicks();
                    Repaint();
                    return;
                }
                // When the bar difference and the distance from the press disagree in sign,
                // dragRef moves to the pointer and later moves are compared with that.
                if ((p.x - dragStart.x) * d < 0) dragRef = p;
            } else if (rightDown) {
                ScrollBars(dragStartBar - BarUnder(*this, p.x));
                CalcAllTicks();
                Repaint();
            }
        }
        return;
    }
    // 5. A drawn line being dragged.
    if (selection.selected && selection.kind == kSelectDrawnLine && selection.dragging) {
        GetKLineInteractionEntries().dragSelectedLine(*this, dc, p);
        MoveTail(*this, dc, p);
        return;
    }
    // 6. An object held by the left button.
    if (leftDown && !dividerDrag && selection.selected) {
        // Inside its own pane a held object shows cursor 362. An indicator outside it shows 471
        // for a copy with Ctrl and 361 for a move; the copy flag is used again at the drop.
        const ChartPane& own = panes[selection.pane];
        if (selection.dragging && !own.outerRect.Contains(local)) {
            if (selection.kind == kInstIndicator) {
                selection.copy = CtrlDown() ? 1 : 0;
                Show(selection.copy ? 471 : 361);
            } else if (selection.kind == kInstColorK || selection.kind == kInstKLine) {
                Show(362);
            }
        } else {
            Show(362);
        }
        cursorSet = 1;
        MoveTail(*this, dc, p);
        return;
    }
    // 7. The selection box.
    if (boxActive && std::abs(dragStart.x - p.x) > 10) {
        // The old box is drawn once more to erase it before the new one appears. A boxLast.y of 0
        // means none has been drawn yet.
        if (!(boxLast == p) && boxLast.y != 0) XorBox(dc, dragStart, boxLast);
        XorBox(dc, dragStart, p);
        boxLast = p;
        if (hadPoint && dc) {
            PaintTimeAxis(dc, FALSE, local.x, local.y);
            PaintAxisStrip(dc, FALSE, local.x, local.y);
        }
        MoveTail(*this, dc, p);
        return;
    }
    // 8. A free pointer.
    if (unitRect.Contains(p) && !InTopCorner(*this, p)) Show(0);
    {
        // The hit tests run with an empty selection and answer in hit. The kept one is put back on
        // both ways out, so hovering does not change what is selected.
        const ChartSelection kept = selection;
        selection = ChartSelection{};
        KLineInteractionEntries& lines = GetKLineInteractionEntries();
        for (int k = 0; k < paneCount; ++k) {
            ChartSelection hit{};
            if (lines.hitTestUserLines(*this, k, p, hit)) {
                // 474 is shown over an anchor with a non-zero number, 322 over other hits on the
                // line.
                Show(hit.anchor != 0 ? 474 : 322);
                cursorSet = 1;
                selection = kept;
                MoveTail(*this, dc, p);
                return;
            }
        }
        selection = kept;
    }
    // Over the value axis and the corner below it there is no cross and no tip.
    if (axisRect.Contains(local) || (p.x > unitRect.right - axisWidth && p.y > unitRect.bottom - kTimeAxis)) {
        tipText.clear();
        if (crossPoint.x > 0 && dc) DrawCrossHair(dc);
        crossPoint = plat::Point{};
        return;
    }
    if (dividerDrag || HitPaneDivider(local.x, local.y) >= 0) {
        Show(470);
        if (dividerDrag) {
            // Erases the line of the previous move; y is 0 until the first one has been drawn.
            if (dividerLine.y > 0) XorDivider(*this, dc, dividerLine.y);
            XorDivider(*this, dc, p.y);
            dividerLine = p;
            return;
        }
        if (crossPoint.x > 0 && dc) DrawCrossHair(dc);
        crossPoint = plat::Point{};
        return;
    }
    if (!InTopCorner(*this, p)) Show(panelRect1.Contains(local) || panelRect2.Contains(local) ? 134 : 0);
    // A tip belongs to one point, so moving away removes it and its text before new text is looked
    // for.
    if (!(p == tipPoint)) {
        if (toolTip) toolTip->Pop();
        tipPoint = p;
        tipText.clear();
    }
    if (signalsShown) {
        if (colorKLineLabel.instance && colorKLineLabel.hotRect.Contains(local)) tipText = colorKLineLabel.text;
        if (tradingSystemLabel.instance && tradingSystemLabel.hotRect.Contains(local)) tipText = tradingSystemLabel.text;
    }
    if (!lineState.placing) {
        const bool made = BuildHoverTip(local.x, local.y);
        if (toolTip && ownerView) toolTip->UpdateText(ownerView, made ? tipText : std::string());
    }
    if (hadPoint && dc) {
        PaintTimeAxis(dc, FALSE, local.x, local.y);
        PaintAxisStrip(dc, FALSE, local.x, local.y);
    }
    MoveTail(*this, dc, p);
}

// Decides what the drag will be and records its start; OnMouseMove carries it out and OnLButtonUp
// ends it. The two view buttons come first and start no drag.
void FXT_UNIT::OnLButtonDown(plat::Dc*, plat::Point p) {
    const plat::Point local = Local(*this, p);
    // 1. The two view buttons.
    if (panelRect1.Contains(local)) {
        if (ownerView) ownerView->SendMessage(WM_COMMAND, kCmdQuoteInfo, 0);
        return;
    }
    if (panelRect2.Contains(local)) {
        if (HWND frame = g_pMainFrame.load()) plat::SendMessage(frame, WM_COMMAND, kCmdChartMarks, 0);
        return;
    }
    // 2.
    leftDown = 1;
    // Doubles as the sign of a pan or time-axis drag, so a value from an earlier press must not
    // remain.
    dragStartBar = 0;
    if (boxShown) {
        boxShown = 0;
        Repaint();
    }
    if (selectionDrawn) {
        selectionDrawn = 0;
        Repaint();
    }
    bool nothingHit = false;
    if (panMode) {
        // 3.
        const int pane = PaneAt(*this, local, true);
        // A press outside the plot areas leaves the held bit unset, and the moves then do not pan.
        if (pane >= 0) {
            dragPane = pane;
            panMode |= kPanHeld;
            dragStartBar = BarUnder(*this, p.x);
            dragStartValue = YToValue(pane, local.y);
            ClipTo(*this, panes[pane].innerRect);
        }
    } else if (InTimeAxis(*this, p)) {
        // 4.
        dragStartBar = BarUnder(*this, p.x);
        ClipToView(*this, plat::Rect{unitRect.left, unitRect.bottom - 15, unitRect.right - axisWidth, unitRect.bottom});
        if (!crossCursor && !keyCursor) cursorIndex = -1;
    } else if (HitPaneDivider(local.x, local.y) >= 0) {
        // 5.
        dividerDrag = 1;
        // Zero tells OnMouseMove that there is no divider line to erase yet.
        dividerLine = plat::Point{};
        Show(470);
        cursorSet = 1;
    } else if (HitTest(p.x, p.y)) {
        // 6.
        if (selection.kind == kSelectDrawnLine)
            ClipTo(*this, panes[selection.pane].innerRect);
        else
            ClipToView(*this, unitRect);
        Repaint();
    } else {
        if (!lineState.placing) Repaint();
        nothingHit = true;
    }
    // 7.
    if (lineState.placing) {
        // Placing takes the press whatever the branches above have found.
        PlacePress(*this, p);
    } else if (nothingHit) {
        const int pane = PaneAt(*this, local, true);
        if (pane >= 0) ClipTo(*this, panes[pane].innerRect);
        // Zero marks that no box has been drawn, so a click without a drag does not zoom at the
        // release.
        boxLast = plat::Point{};
        boxActive = 1;
    }
    // 8.
    if (ownerView && ownerView->IsWindow())
        if (plat::Dc* view = ownerView->GetDC()) {
            PaintAxisStrip(view, FALSE, local.x, local.y);
            ownerView->ReleaseDC(view);
        }
    // Set last, for every kind of drag: dragStart stays at the press, while dragRef may move
    // during a time-axis zoom.
    dragStart = dragRef = p;
}

void FXT_UNIT::OnLButtonUp(plat::Dc* dc, plat::Point p) {
    // 1.
    if (!lineState.placing) plat::ClipCursor(nullptr);
    // 2.
    if (panMode || dragStartBar > 0) {
        dragPane = 0;
        // Drops the held bit and stays in pan mode.
        if (panMode) panMode = 1;
        dragStartBar = 0;
    } else if (cursorSet || dividerDrag) {
        if (cursorSet) --cursorSet;
        // Runs while dividerDrag and dividerLine still describe the drag.
        if (dividerDrag) MovePaneDivider();
        dividerDrag = 0;
        Show(0);
    }
    // 3. The box zoom.
    const bool wasBox = boxActive != 0;
    boxActive = 0;
    // Needs the left button and a box that was drawn and is wider than 10 pixels; a box of the
    // right button does not zoom.
    if (wasBox && leftDown && boxLast.x + boxLast.y > 0 && std::abs(boxLast.x - dragStart.x) > 10) {
        const int s = XToVisibleBar(dragStart.x - unitRect.left);
        const int e = XToVisibleBar(p.x - unitRect.left);
        // A drag to the left gives a negative width, and one under five bars is too narrow; both
        // keep the range and are only laid out again.
        if (e - s >= 5) {
            firstVisible += s;
            lastVisible = firstVisible + (e - s);
            int count;
            // From first visible 100, offsets 20 to 60 give bars 120..160. If 160 is the last bar,
            // the view starts at 116 with 44 slots; otherwise it becomes 119..159 with 40 slots.
            if (lastVisible == barCount - 1) {
                firstVisible -= 4;
                count = e - s + 4;
            } else {
                --firstVisible;
                --lastVisible;
                count = e - s;
            }
            slotCount = count;
            cursorIndex = -1;
        }
        LayoutBars(TRUE, FALSE);
        CalcAllTicks();
        Repaint();
    }
    // 4.
    if (lineState.placing) {
        PlaceRelease(*this, dc, p);
        leftDown = 0;
        return;
    }
    // 5.
    if (!selection.selected || !selection.dragging) {
        leftDown = 0;
        return;
    }
    // 6.
    selection.dragging = 0;
    if (selection.kind == kSelectDrawnLine) {
        // A line that was only clicked keeps its anchors.
        if (selection.moved) GetKLineInteractionEntries().moveSelectedLine(*this);
        ResetLineState(lineState);
        Repaint();
        leftDown = 0;
        return;
    }
    const plat::Point local = Local(*this, p);
    const int from = selection.pane;
    IndicatorInstance* inst = PaneInstance(from, selection.instanceIndex);
    // Ctrl held at the drop copies as well: a drag from the last pane straight
    // onto the time axis never passes a point where the move could note it.
    if (inst && inst->type == kInstIndicator && CtrlDown()) selection.copy = 1;
    if (!inst) {
        leftDown = 0;
        return;
    }
    bool newPane = false;
    for (int i = 0; i < paneCount; ++i) {
        // Tested before the panes, so a drop on the time axis asks for a new pane. The K line
        // itself cannot be moved there.
        if (p.y > unitRect.bottom - kTimeAxis && p.x < unitRect.right && inst->type != kInstKLine) {
            newPane = true;
            break;
        }
        if (!panes[i].outerRect.Contains(local)) continue;
        bool holds = false;
        for (int k = 0; k < panes[i].instanceCount; ++k) holds = holds || panes[i].instances[k] == inst;
        // A drop on a pane that already holds the object changes nothing.
        if (holds) continue;
        if (selection.kind != kInstKLine) {
            // The new indicator is made from inst's fields before the old one is removed; inst is
            // not used after that. A copy leaves the original in place.
            AddPaneIndicator(i, inst->indexNo, inst->type, TRUE, FALSE);
            if (!selection.copy) RemovePaneIndicator(from, inst, TRUE);
        }
        Repaint();
        leftDown = 0;
        return;
    }
    // Sixteen panes are all the chart has: a drop on the time axis then adds none.
    if (!newPane || paneCount >= kMaxChartPanes) {
        leftDown = 0;
        return;
    }
    // A new pane: the dragged indicator goes on the removed stack and comes off it.
    if (inst->type == kInstIndicator) {
        // With three entries on the stack the indicator goes into slot 3 and the count becomes 4;
        // the code below lowers it to 3, takes slot 3 and clears it.
        PaneSlot& slot = paneSlots[paneSlotCount % 16];
        slot.flag = 0;
        slot.formula = inst->indexNo;
        paneSlotCount = static_cast<std::uint16_t>((paneSlotCount + 1) % 16);
    }
    int& r = g_KLineContext.rotatingCounter;
    // Steps through 0..10, which selects names 1..11 when the stack is empty. It advances with
    // every new pane, whether or not a name is needed.
    r = (r + 1) % 11;
    IndicatorInstance* made = nullptr;
    if (paneSlotCount == 0) {
        made = CreateIndicator(kInstIndicator, paneIndicatorNames[1 + r], kNoInstrument);
    } else {
        paneSlotCount = static_cast<std::uint16_t>(paneSlotCount - 1);
        PaneSlot taken = paneSlots[paneSlotCount];
        paneSlots[paneSlotCount] = PaneSlot{};
        if (taken.flag == 0) made = NewIndicatorInstance(kInstIndicator, taken.formula, kNoInstrument);
    }
    // The old count is the new pane's index, below kMaxChartPanes by the test above. paneCount
    // goes up only once the pane has been filled and its range worked out.
    const int np = paneCount;
    if (made) {
        panes[np].instances[0] = made;
        panes[np].instanceCount = 1;
        // Order matters: the lines are allocated, then calculated, and the range is taken from the
        // results.
        AllocIndicatorLines(made, barCount);
        CalcIndicator(made);
        CalcInstanceRange(made, lastVisible - visibleCount + 1);
    }
    CalcPaneRange(np);
    paneCount = static_cast<std::int16_t>(paneCount + 1);
    layoutDirty = 1;
    if (!selection.copy) RemovePaneIndicator(from, inst, TRUE);
    Repaint();
    leftDown = 0;
}

// Tries the mine marks first, then the value axis, then the panes: a lower pane is enlarged or put
// back, and the main pane switches the cross on or off.
void FXT_UNIT::OnLButtonDblClk(plat::Dc* dc, plat::Point p) {
    const plat::Point local = Local(*this, p);
    // 1.
    if (selection.selected && selection.kind == kInstThunder) {
        ProcessMsg(fxtmsg::kMines, static_cast<UINT>(selection.number), 0);
        return;
    }
    if (selection.selected && selection.kind == kInstGgbw) {
        ShowMinesInPanes(0, 1, static_cast<UINT>(selection.number));
        Repaint();
        return;
    }
    // 2.
    if (axisRect.Contains(local) && !inLayoutView) {
        if (HWND frame = g_pMainFrame.load()) plat::SendMessage(frame, WM_COMMAND, kCmdIntraday, 0);
        return;
    }
    // 3.
    const int pane = PaneAt(*this, local, false);
    if (pane < 0) return;
    if (pane > 0) {
        IndicatorInstance* first = panes[pane].instances[0];
        // With two panes or fewer there is nothing to enlarge. Active pane, pane count and
        // indicator name are saved before the command that leaves two panes.
        if (!paneZoomed && paneCount > 2) {
            zoomedPane = activePane;
            paneZoomed = 1;
            savedPaneCount = paneCount;
            std::memset(zoomedName, 0, sizeof zoomedName);
            // Copies at most one byte less than the buffer, so the zero from memset still ends the
            // name.
            if (first) std::memcpy(zoomedName, first->name, std::min(sizeof zoomedName - 1, std::strlen(first->name)));
            ProcessMsg(kSelfPaneCount, 2, 1);
        } else if (paneZoomed) {
            paneZoomed = 0;
            // The saved name goes back before the pane count is restored, and the active pane is
            // set after it.
            if (first) std::memcpy(first->name, zoomedName, sizeof zoomedName);
            ProcessMsg(kSelfPaneCount, static_cast<UINT>(savedPaneCount), 1);
            activePane = zoomedPane;
            Repaint();
        }
        return;
    }
    // 4..6. Pane 0.
    auto crossOn = [&] {
        crossCursor = 1;
        crossPoint = plat::Point{};
        // OnMouseMove ignores a point equal to lastMouse, and the pointer usually has not moved
        // since the click, so the old point is cleared to have the cross drawn at once.
        lastMouse = plat::Point{};
        cursorIndex = -1;
        OnMouseMove(dc, p);
    };
    // HitTest has to come first, since it fills the selection tested after it. Only the first K
    // line of the pane counts.
    if (HitTest(p.x, p.y) && selection.kind == kInstKLine && selection.instanceIndex == 0) {
        crossOn();
        ProcessMsg(kSelfHistoryRecall, 0, 0);
    } else if (crossCursor) {
        ProcessMsg(fxtmsg::kKey, VK_ESCAPE, 0);
    } else {
        if (!dataWnd) ShowDataWnd();
        crossOn();
    }
}

// Starts one of three drags: in pan mode a change of slots and scale, on the time axis a scroll,
// elsewhere a selection box.
void FXT_UNIT::OnRButtonDown(plat::Dc*, plat::Point p) {
    const plat::Point local = Local(*this, p);
    rightDown = 1;
    dragStartBar = 0;
    if (panMode) {
        const int pane = PaneAt(*this, local, true);
        if (pane >= 0) {
            dragPane = pane;
            panMode |= kPanHeld;
            dragStartBar = BarUnder(*this, p.x);
            dragStartValue = YToValue(pane, local.y);
            ClipTo(*this, panes[pane].innerRect);
        }
    } else if (p.x < unitRect.right - axisWidth && p.y > unitRect.bottom - kTimeAxis) {
        dragStartBar = BarUnder(*this, p.x);
        ClipToView(*this, plat::Rect{unitRect.left, unitRect.bottom - kTimeAxis, unitRect.right - axisWidth, unitRect.bottom});
    } else {
        if (boxShown) {
            boxShown = 0;
            Repaint();
        }
        const int pane = PaneAt(*this, local, true);
        if (pane >= 0) {
            ClipTo(*this, panes[pane].innerRect);
            boxLast = plat::Point{};
            boxActive = 1;
            // Keeps the box on screen after the release; the next press of either button that
            // finds it set clears it and repaints.
            boxShown = 1;
        }
    }
    dragRef = dragStart = p;
}
