#include "hostsim/ext_host.h"

namespace hostsim {

ExtHost::ExtHost(ExtHostOptions options) : market_(std::make_shared<const ExtMarket>(std::move(options))) {
    Install();
}

ExtHost::~ExtHost() { Stop(); }

bool ExtHost::Start(std::uint16_t port) { return host_.Start(port); }
void ExtHost::Stop() { host_.Stop(); }

void ExtHost::SetOptions(ExtHostOptions options) {
    std::lock_guard<std::mutex> g(mu_);
    market_ = std::make_shared<const ExtMarket>(std::move(options));
}

ExtHostOptions ExtHost::Options() const {
    std::lock_guard<std::mutex> g(mu_);
    return market_->Options();
}

std::shared_ptr<const ExtMarket> ExtHost::Market() const {
    std::lock_guard<std::mutex> g(mu_);
    return market_;
}

void ExtHost::SetScript(Script script) {
    std::lock_guard<std::mutex> g(mu_);
    script_ = std::move(script);
}

void ExtHost::Install() {
    // The framing host asks this for every request; keep-alive (code 4) falls
    // through to its own answer.
    host_.SetScript([this](const ReceivedRequest& r) -> std::optional<std::vector<Write>> {
        Script script;
        std::shared_ptr<const ExtMarket> market;
        {
            std::lock_guard<std::mutex> g(mu_);
            script = script_;
            market = market_;
        }
        if (script)
            if (auto w = script(r)) return w;
        if (r.header.flags != proto::kRequestFlagsExt) return std::nullopt;
        auto body = market->Answer(r.body);
        if (!body) return std::nullopt;
        const bool pack = body->size() > 256;
        return std::vector<Write>{Write{BuildReply(r.header.seqId, r.header.tag, *body, ReplyOptions{pack}), 0}};
    });
}

}  // namespace hostsim
