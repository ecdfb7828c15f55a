#pragma once
// The unit of a type whose class is not registered yet: it paints its
// background with the type's menu text and records what it is told (messages
// and set-up calls), so that hosts and tests see what a real unit would get.
// A test or a host may answer messages in its place through `answer`.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "units/base/unit_base.h"
#include "units/base/unit_factory.h"

class PlaceholderUnit : public UnitBase {
public:
    struct Received {
        UINT message;
        UINT wParam;
        int lParam;
        friend bool operator==(const Received&, const Received&) = default;
    };

    PlaceholderUnit(const UnitCreateInfo* info, int unitType);

    // Records the message; `answer` may answer it; else 15 paints and answers 1,
    // 5086 answers 1, everything else goes to the base.
    int ProcessMsg(UINT message, UINT wParam, int lParam) override;
    void CancelDrawing() override { ++cancelDrawingCalls; }

    int UnitType() const { return unitType_; }
    // The messages received with that number, in order.
    std::vector<Received> ReceivedOf(UINT message) const;

    std::vector<Received> received;
    std::vector<UnitSetupCall> setupCalls;
    int cancelDrawingCalls = 0;
    std::function<std::optional<int>(UINT message, UINT wParam, int lParam)> answer;

private:
    void Paint();
    int unitType_;
};

// The class entry that builds placeholders of a type (the table's default).
UnitClass PlaceholderUnitClass(int unitType);
