#pragma once
// The one document class of every document kind. It holds no data: views keep
// their own; the document only ties a view to its template.
#include <string>
#include <vector>

#include "platform/window.h"

class CComDoc : public plat::Object {
    PLAT_DECLARE_DYNCREATE(CComDoc)
public:
    CComDoc() = default;
    // 1: a new document is always ready (nothing to clear).
    virtual int OnNewDocument();
    // Nothing is stored or read.
    virtual void Serialize(std::vector<std::uint8_t>& archive, bool storing);
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }

private:
    bool modified_ = false;
};
