/*
 * Works out the title and body of a message, then hands both to the registered sink or, without
 * one, to the platform box. The button pressed, or the sink's answer, goes back to the caller.
 */
#include "core/message_box.h"

#include <mutex>

#include "platform/text.h"

std::string g_MessageTitle;

namespace {
std::mutex g_sinkLock;  // worker threads show messages too
MessageBoxSink g_sink;
}  // namespace

void SetMessageBoxSink(MessageBoxSink sink) {
    std::lock_guard<std::mutex> lock(g_sinkLock);
    g_sink = std::move(sink);
}

int DefaultMessageAnswer(UINT flags) { return static_cast<int>(plat::MessageBoxDefault(flags)); }

void SetMessageTitleFromSetting(const std::string& versionTitle) {
    g_MessageTitle = versionTitle.empty() ? std::string("提示") : plat::Utf8CutToGbkBytes(versionTitle, 38);
}

std::string MessageCaption(int captionMode, const char* caption) {
    if (captionMode == 0)
        return g_MessageTitle;  // empty until the connection settings are read
    return (caption && *caption) ? caption : "穹岱汐";
}

int ShowMessage(HWND parent, const char* text, UINT flags, int captionMode, const char* caption) {
    const std::string title = MessageCaption(captionMode, caption);
    const std::string body = text ? text : "";
    // The sink is copied under the lock and called after its release. Called under it, a sink that
    // itself shows a message would lock the non-recursive mutex twice.
    MessageBoxSink sink;
    {
        std::lock_guard<std::mutex> lock(g_sinkLock);
        sink = g_sink;
    }
    if (sink)
        return sink(parent, body, flags, title);
    return plat::MessageBox(parent, body, title, flags);
}
