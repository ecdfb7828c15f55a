#include "core/message_box.h"

#include <cstdio>
#include <mutex>

std::string g_MessageTitle;

namespace {
std::mutex g_sinkLock;  // worker threads show messages too
MessageBoxSink g_sink;
}  // namespace

void SetMessageBoxSink(MessageBoxSink sink) {
    std::lock_guard<std::mutex> lock(g_sinkLock);
    g_sink = std::move(sink);
}

int DefaultMessageAnswer(UINT flags) {
    switch (flags & 0x0F) {
    case mbox::kYesNo:
    case 0x03:  // yes/no/cancel
        return mbox::kIdYes;
    default:
        return mbox::kIdOk;
    }
}

int ShowMessage(HWND parent, const char* text, UINT flags, int captionMode, const char* caption) {
    std::string title;
    if (captionMode == 0)
        title = g_MessageTitle;  // empty until the connection settings are read
    else
        title = (caption && *caption) ? caption : "穹岱汐";
    const std::string body = text ? text : "";
    MessageBoxSink sink;
    {
        std::lock_guard<std::mutex> lock(g_sinkLock);
        sink = g_sink;
    }
    if (sink)
        return sink(parent, body, flags, title);
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), body.c_str());
    return DefaultMessageAnswer(flags);
}
