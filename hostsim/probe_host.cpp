#include "hostsim/probe_host.h"

#include <zlib.h>

#include <chrono>
#include <cstring>

#include "comm/protocol_constants.h"
#include "hostsim/reply_writer.h"
#include "hostsim/wire_format.h"
#include "platform/clock.h"

namespace hostsim {

bool ProbeHost::Start(const ProbeHostOptions& options) {
    opt_ = options;
    if (!listener_.Listen(0).ok()) return false;
    return thread_.Start([this](std::stop_token st) { return Run(st); }, "probehost");
}

void ProbeHost::Stop() {
    thread_.RequestStop();
    Release();
    thread_.Join(plat::kInfinite);
    listener_.Close();
}

std::vector<std::vector<std::uint8_t>> ProbeHost::Received() {
    std::lock_guard<std::mutex> g(mu_);
    return received_;
}

int ProbeHost::ProbeCount() {
    std::lock_guard<std::mutex> g(mu_);
    return static_cast<int>(received_.size());
}

void ProbeHost::Release() {
    {
        std::lock_guard<std::mutex> g(mu_);
        released_ = true;
    }
    cv_.notify_all();
}

int ProbeHost::Run(std::stop_token st) {
    while (!st.stop_requested()) {
        plat::Socket s;
        const auto r = listener_.Accept(s, 100);
        if (!r.ok()) continue;
        Serve(s, st);
    }
    return 0;
}

void ProbeHost::Serve(plat::Socket& s, std::stop_token st) {
    std::uint8_t head[kRequestHeadSize];
    if (!s.ReceiveExact(head, sizeof head, 3000).ok()) return;
    const RequestHead h = ReadRequestHead(head);
    std::vector<std::uint8_t> req(head, head + sizeof head);
    std::vector<std::uint8_t> body(h.bodyLength);
    if (h.bodyLength > 2048 || !s.ReceiveExact(body.data(), body.size(), 3000).ok()) return;
    req.insert(req.end(), body.begin(), body.end());
    const std::uint16_t code = body.size() >= 2 ? LE16(body.data()) : 0;
    if (code == 3000) {  // two zero bytes beyond the counted body
        std::uint8_t pad[2];
        if (!s.ReceiveExact(pad, sizeof pad, 3000).ok()) return;
        req.insert(req.end(), pad, pad + 2);
    }
    {
        std::lock_guard<std::mutex> g(mu_);
        received_.push_back(req);
    }
    if (opt_.silent) {
        std::uint8_t sink[64];
        while (!st.stop_requested()) {
            const auto r = s.WaitReadable(50);
            if (r.ok() && !s.Receive(sink, sizeof sink).ok()) return;  // the prober went away
        }
        return;
    }
    if (opt_.hold) {
        std::unique_lock<std::mutex> lk(mu_);
        cv_.wait(lk, [&] { return released_ || st.stop_requested(); });
    }
    if (opt_.delayMs > 0) {
        if (plat::clock_control::IsVirtual()) plat::clock_control::Advance(opt_.delayMs);
        else plat::SleepUnlessStopped(static_cast<DWORD>(opt_.delayMs));
    }
    std::size_t length = code == 21     ? kMainProbeAnswerSize
                         : code == 9301 ? kExtProbeAnswerSize
                         : code == 3000 ? kTradeCentreProbeAnswerSize
                                        : 0;
    if (opt_.bodyLength >= 0) length = static_cast<std::size_t>(opt_.bodyLength);
    std::vector<std::uint8_t> out = ProbeAnswerBody(length, opt_.load, opt_.capacity);
    ReplyHead rh;
    rh.seqId = h.seqId;
    rh.tag = h.tag;
    rh.unpackedLength = static_cast<std::uint16_t>(length);
    if (opt_.compress) {
        uLongf packed = compressBound(static_cast<uLong>(out.size()));
        std::vector<std::uint8_t> z(packed);
        if (compress(z.data(), &packed, out.data(), static_cast<uLong>(out.size())) != Z_OK) return;
        z.resize(packed);
        out.swap(z);
        rh.flags = proto::kReplyFlagCompressed;
    }
    rh.bodyLength = static_cast<std::uint16_t>(out.size());
    std::vector<std::uint8_t> frame = ReplyHeadBytes(rh);
    frame.insert(frame.end(), out.begin(), out.end());
    s.SendAll(frame.data(), frame.size(), 3000);
    // Let the prober read and close first.
    s.WaitReadable(1000);
}

}  // namespace hostsim
