#include "libs/xml/xml_reader.h"

#include <algorithm>
#include <cctype>
#include <pugixml.hpp>

#include "platform/paths.h"
#include "platform/text.h"

namespace xmlr {

struct XmlReader::Impl {
    pugi::xml_document doc;
    pugi::xml_node main;   // empty: before the root
    pugi::xml_node child;  // empty: before the first child
    bool gbk = false;

    std::string Text(const char* raw) const { return gbk ? plat::GbkToUtf8(raw) : std::string(raw); }
    static bool Matches(const pugi::xml_node& n, std::string_view name) {
        return n.type() == pugi::node_element && (name.empty() || name == n.name());
    }
};

XmlReader::XmlReader() : d_(std::make_unique<Impl>()) {}
XmlReader::~XmlReader() = default;

namespace {
bool DeclaresGbk(const pugi::xml_document& doc) {
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_declaration) continue;
        std::string enc = n.attribute("encoding").value();
        std::transform(enc.begin(), enc.end(), enc.begin(), [](unsigned char c) { return std::tolower(c); });
        return enc == "gb2312" || enc == "gbk" || enc == "gb18030";
    }
    return false;
}
}  // namespace

bool XmlReader::SetDoc(std::string_view text, std::string* error) {
    d_->doc.reset();
    d_->main = d_->child = pugi::xml_node();
    // Bytes as they are: the declaration says how to read the texts.
    const pugi::xml_parse_result r =
        d_->doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
    if (!r) {
        if (error) *error = std::string(r.description()) + " at byte " + std::to_string(r.offset);
        d_->doc.reset();
        return false;
    }
    d_->gbk = DeclaresGbk(d_->doc);
    return true;
}

bool XmlReader::Load(const std::string& path, std::string* error) {
    std::string bytes;
    if (!plat::ReadWholeFile(path, bytes, error)) {
        d_->doc.reset();
        d_->main = d_->child = pugi::xml_node();
        return false;
    }
    return SetDoc(bytes, error);
}

void XmlReader::ResetPos() { d_->main = d_->child = pugi::xml_node(); }

bool XmlReader::FindElem(std::string_view name) {
    pugi::xml_node n = d_->main ? d_->main.next_sibling() : d_->doc.first_child();
    for (; n; n = n.next_sibling())
        if (Impl::Matches(n, name)) {
            d_->main = n;
            d_->child = pugi::xml_node();
            return true;
        }
    return false;
}

bool XmlReader::FindChildElem(std::string_view name) {
    if (!d_->main && !FindElem()) return false;
    pugi::xml_node n = d_->child ? d_->child.next_sibling() : d_->main.first_child();
    for (; n; n = n.next_sibling())
        if (Impl::Matches(n, name)) {
            d_->child = n;
            return true;
        }
    return false;
}

bool XmlReader::IntoElem() {
    if (!d_->child) return false;
    d_->main = d_->child;
    d_->child = pugi::xml_node();
    return true;
}

bool XmlReader::OutOfElem() {
    if (!d_->main) return false;
    pugi::xml_node parent = d_->main.parent();
    if (!parent || parent.type() == pugi::node_document) return false;
    d_->child = d_->main;
    d_->main = parent;
    return true;
}

std::string XmlReader::GetAttrib(std::string_view name) const {
    if (!d_->main) return {};
    return d_->Text(d_->main.attribute(std::string(name).c_str()).value());
}

std::string XmlReader::GetChildAttrib(std::string_view name) const {
    if (!d_->child) return {};
    return d_->Text(d_->child.attribute(std::string(name).c_str()).value());
}

std::string XmlReader::GetTagName() const { return d_->main ? d_->Text(d_->main.name()) : std::string(); }

}  // namespace xmlr
