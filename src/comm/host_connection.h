#pragma once
// One TCP link of the terminal to a quote host: connecting (directly, through an
// HTTP CONNECT, SOCKS4 or SOCKS5 proxy, or through the relay "绿色通道"), the
// handshakes, the request queue and the send kinds, the receive and request
// threads, and tearing the link down.
//
// Threads: everything here runs on the UI thread except SendQueued (request
// thread) and the receive thread's bookkeeping. Every socket write happens under
// the queue lock; the request thread takes the queue lock, then the send lock.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "comm/protocol_constants.h"
#include "comm/reply_framing.h"
#include "platform/event.h"
#include "platform/socket.h"
#include "platform/thread.h"

class QuoteConnection;
class QuoteSocket;

// Writes all bytes (128-byte pieces with g_UseSpecNet), retrying a full buffer every
// 10 ms; 0, or -1 on an error, a stop of the calling thread, or 15 s without progress.
int SocketSendAll(plat::Socket& socket, const void* buffer, std::size_t length);
// Reads exactly count bytes of a non-blocking socket, polling every 10 ms; 1, or 0 on
// an error, a closed peer or 15 s of the platform clock.
int ReceiveExact(plat::Socket& socket, void* buffer, std::size_t count);

// The receive thread: reads the socket on each data notice, cuts replies, hands
// each one to the UI thread and waits until it has been handled.
class CReceiveThread {
public:
    CReceiveThread() = default;
    ~CReceiveThread();
    CReceiveThread(const CReceiveThread&) = delete;
    CReceiveThread& operator=(const CReceiveThread&) = delete;

    int Setup(QuoteSocket* socket, QuoteConnection* connection, int connectionId, std::uint8_t* bodyArea,
              std::size_t bodySize, std::uint8_t* headerArea);
    bool Start();
    // Stop event, thread stop (releases a pending hand-over), then the data event.
    void RequestStop();
    bool Join(DWORD timeoutMs);
    bool IsRunning() const { return thread_.IsRunning(); }
    void SignalData() { dataEvent_.Set(); }
    // True while a reply waits for the UI thread.
    bool IsHandingOver() const { return handingOver_.load(); }

private:
    int Run(std::stop_token stop);
    void Deliver(const ReplyHeader& h, bool handOn, std::stop_token stop);

    QuoteSocket* socket_ = nullptr;
    QuoteConnection* connection_ = nullptr;
    int connectionId_ = 0;
    std::uint8_t* bodyArea_ = nullptr;
    std::size_t bodySize_ = 0;
    std::uint8_t* headerArea_ = nullptr;
    plat::Event dataEvent_{true};
    plat::Event stopEvent_{true};
    std::unique_ptr<ReplyAssembler> assembler_;
    std::atomic<bool> handingOver_{false};
    plat::Thread thread_;
};

// The request thread: sends the head of the queue each time it is woken.
class CReqThread {
public:
    CReqThread() = default;
    ~CReqThread();
    CReqThread(const CReqThread&) = delete;
    CReqThread& operator=(const CReqThread&) = delete;

    void SetConnection(QuoteConnection* c) { connection_ = c; }
    bool Start();
    void RequestStop();
    bool Join(DWORD timeoutMs);
    void Wake() { workEvent_.Set(); }
    bool IsRunning() const { return thread_.IsRunning(); }

private:
    int Run(std::stop_token stop);

    QuoteConnection* connection_ = nullptr;
    plat::Event workEvent_{true};
    plat::Event stopEvent_{true};
    plat::Thread thread_;
};

// The connection's socket with its notices (delivered by the UI event loop).
class QuoteSocket {
public:
    QuoteSocket() = default;
    ~QuoteSocket();
    QuoteSocket(const QuoteSocket&) = delete;
    QuoteSocket& operator=(const QuoteSocket&) = delete;

    void SetOwner(QuoteConnection* connection, int id);
    int StartReceiveThread();
    CReceiveThread* ReceiveThread() const { return receiveThread_.get(); }
    std::unique_ptr<CReceiveThread> TakeReceiveThread() { return std::move(receiveThread_); }

    void OnReceive(int error);
    void OnConnect(int error);
    void OnClose(int error);

    plat::Socket& Sock() { return sock_; }
    int LinkReady() const { return linkReady_.load(); }
    void SetLinkReady(int v) { linkReady_.store(v); }
    int ConnectionId() const { return connectionId_; }

private:
    friend class QuoteConnection;
    plat::Socket sock_;
    std::unique_ptr<CReceiveThread> receiveThread_;
    QuoteConnection* owner_ = nullptr;
    int connectionId_ = 0;
    std::atomic<int> linkReady_{0};
};

class QuoteConnection {
public:
    explicit QuoteConnection(int connectionId);
    virtual ~QuoteConnection();
    QuoteConnection(const QuoteConnection&) = delete;
    QuoteConnection& operator=(const QuoteConnection&) = delete;

    void SetHost(const char* address, int port);
    std::string GetHostAddress() const { return hostAddress_; }
    int GetPort() const { return port_; }
    std::string GetStatusText() const { return statusText_; }
    int ConnectionId() const { return connectionId_; }
    void SetStatusText(const std::string& utf8) { statusText_ = utf8; }

    // 1 when connecting has started or the link is up, 0 on failure (status text set).
    int Connect();
    int ProxyHandshake();
    int GreenChannelHandshake();
    int StartThreads();
    // Stops both threads cooperatively, closes the socket; always 1.
    int Disconnect();

    // 0 accepted (queued, parked or sent; a full queue drops silently), -1 refused.
    int SendRequest(const void* body, std::size_t length);
    int SendAll(const void* buffer, std::size_t length);
    int SendQueued();
    void SetQueuedCount(int n);
    int GetQueuedCount();
    void SetRecvState(int n) { recvIdle_.store(n); }
    int GetRecvState() const { return recvIdle_.load(); }
    // After a reply of tag 10 or 11: sends the parked kind-1 request, unless the
    // stored reply header says further parts follow.
    void ResendParked();
    void CloseSocket();

    // The main frame's 100 ms tick: wakes the request thread under the send lock
    // while the queue is idle; true when it did.
    bool WakeRequestThread();

    // Flags the composite views reset after a reconnect, and what tests read.
    int IsConnected() const { return connected_.load(); }
    int QueueIdle() const { return queueIdle_.load(); }
    void SetQueueIdle(int v) { queueIdle_.store(v); }
    int ReplySinceSend() const { return replySinceSend_.load(); }
    void SetReplySinceSend(int v) { replySinceSend_.store(v); }
    int Outstanding() const { return outstanding_.load(); }
    int GetResendState();
    void SetResendState(int v);
    QuoteSocket& Socket() { return socket_; }
    CReqThread* ReqThread() const { return reqThread_.get(); }

    // Receive-thread side of a delivered reply (kind by its tag).
    void NoteReplyDelivered(int tagKind);
    // Receive thread: the host broke the framing; the UI thread drops the link.
    void PostLinkDrop();

private:
    void SetStatus(const char* utf8) { statusText_ = utf8; }
    void FailHandshake(const char* utf8);
    void ProxyTarget(std::string& host, int& port, bool& relay) const;
    int ReadProxyAnswerRest(std::size_t alreadyRead, const std::uint8_t* first);
    int WriteLocked(const void* buffer, std::size_t length);
    void ReapLingering(DWORD timeoutMs);
    void OnLinkDropPosted(std::uint64_t token);

    std::unique_ptr<CReqThread> reqThread_;
    int connectionId_;
    std::atomic<int> queueIdle_{1};
    std::atomic<int> replySinceSend_{1};
    std::atomic<int> outstanding_{0};
    std::mutex sendLock_;
    std::uint8_t resendSlot_[proto::kRequestSlotSize]{};
    std::uint16_t resendState_ = 0;  // under the queue lock
    std::string statusText_;
    int port_ = 7709;
    std::string hostAddress_;
    std::atomic<int> connected_{0};
    std::atomic<int> recvIdle_{0};
    QuoteSocket socket_;
    std::uint8_t queue_[proto::kQueueSlots][proto::kRequestSlotSize];
    std::int16_t queuedCount_ = 0;  // under the queue lock
    std::mutex queueLock_;

    // Threads that did not end in time: kept (never freed while they may run).
    std::vector<std::unique_ptr<CReceiveThread>> lingeringRecv_;
    std::vector<std::unique_ptr<CReqThread>> lingeringReq_;
    int hookId_ = -1;
    std::atomic<std::uint64_t> generation_{0};  // of the running threads; names a posted link drop
};

// Finishes a connect for the window that received UM_HOST_SOCKET_EVENT: the proxy
// and relay handshakes. 1 when the link is ready for the protocol.
int CompleteHostConnect(int hostId, int connectCode);
