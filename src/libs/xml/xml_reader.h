#pragma once
// The XML reader of the catalogue files: a position in the element tree (the
// main element and, below it, the current child element), moved the way the
// callers walk a file: load, reset, find the next element or child element by
// name, step into the child, read attributes, step out again.
//
// Texts come out as UTF-8: a file that declares a GBK family encoding
// ("GB2312", "GBK", "GB18030") is converted; others are read as UTF-8.
#include <memory>
#include <string>
#include <string_view>

namespace xmlr {

class XmlReader {
public:
    XmlReader();
    ~XmlReader();
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Reads and parses a file; false (with *error) when it cannot be opened or is not well formed.
    bool Load(const std::string& path, std::string* error = nullptr);
    bool SetDoc(std::string_view text, std::string* error = nullptr);
    // Back before the root: the next FindElem finds a top-level element.
    void ResetPos();
    // The next element after the main one at its level (the first when none), named
    // `name` ("" any); it becomes the main element, with no current child.
    bool FindElem(std::string_view name = {});
    // The next child of the main element after the current child, named `name`
    // ("" any); it becomes the current child. Without a main element the root is
    // taken as main first.
    bool FindChildElem(std::string_view name = {});
    // The current child becomes the main element; false without a child.
    bool IntoElem();
    // The main element becomes the current child of its parent; false at the top.
    bool OutOfElem();
    // Attribute of the main element, of the current child; "" when absent.
    std::string GetAttrib(std::string_view name) const;
    std::string GetChildAttrib(std::string_view name) const;
    // Name of the main element ("" none).
    std::string GetTagName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace xmlr
