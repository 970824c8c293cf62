#pragma once
// A real HTTP server on 127.0.0.1 for tests: it listens on an ephemeral port, answers as the
// test scripts it (per path, and per "cmd" parameter as the configuration server's commands
// arrive), records every request it receives, and can misbehave: an empty body, an error
// status with a body, a body broken off half-way, a slow answer, or no answer at all.
//
//   testsupport::LoopbackServer server;
//   server.onCommand("/common/cmd.php", "CONF", testsupport::HttpAnswer::ok("{...}"));
//   ... request server.url("/common/cmd.php?v=1&cmd=CONF") ...
//   EXPECT_EQ(server.requests()[0].queryParam("cmd"), "CONF");

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// One request as the server received it.
struct HttpRequest {
    std::string method;       // "GET", "POST"
    std::string path;         // without the query
    std::string query;        // the raw text after "?", still encoded
    std::string body;         // the raw body
    std::string contentType;  // the Content-Type header, "" when absent

    std::string queryParam(const std::string& name) const;  // decoded; "" when absent
    std::string formParam(const std::string& name) const;   // from an urlencoded body
};

// Decodes "k=v&k=v" form text ("+" is a blank, %XX a byte); a later duplicate wins.
std::map<std::string, std::string> parseForm(const std::string& text);

// How the server answers one request.
struct HttpAnswer {
    enum class Mode {
        Normal,    // status and body as given
        BreakOff,  // announces the whole body, sends its first half, then drops the connection
        Silent,    // never answers; the request is held until the server stops or releaseSilent()
    };

    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    Mode mode = Mode::Normal;
    std::chrono::milliseconds delay{0};  // wait this long before answering (cut short by stop)

    static HttpAnswer ok(const std::string& body);
    static HttpAnswer empty();  // 200 with no body
    static HttpAnswer error(int status, const std::string& body);
    static HttpAnswer breakOff(const std::string& body);
    static HttpAnswer silent();
    HttpAnswer after(std::chrono::milliseconds wait) const;  // the same answer, delayed
};

class LoopbackServer {
public:
    LoopbackServer();   // listening when the constructor returns
    ~LoopbackServer();  // releases held requests, stops and joins within a bounded time
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool listening() const;
    int port() const;
    std::string host() const;                              // "127.0.0.1:<port>"
    std::string url(const std::string& pathAndQuery) const;  // "http://127.0.0.1:<port>" + it

    // Scripts. A request is matched by path and "cmd" parameter first, then by path alone; an
    // unscripted path gets 404 "no script". A sequence is used in order and its last answer repeats.
    void on(const std::string& path, const HttpAnswer& answer);
    void on(const std::string& path, const std::vector<HttpAnswer>& answers);
    void onCommand(const std::string& path, const std::string& cmd, const HttpAnswer& answer);
    void onCommand(const std::string& path, const std::string& cmd, const std::vector<HttpAnswer>& answers);
    void clearScripts();

    // The request log, in arrival order.
    std::vector<HttpRequest> requests() const;
    size_t requestCount() const;
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout) const;
    void clearRequests();

    void releaseSilent();  // held requests end now, without an answer

    struct State;

private:
    std::unique_ptr<State> m_state;
};

// The servers of a suite on the VM. The server library sets SIGPIPE to be ignored when a server
// starts, and the VM checks its handlers: servers made before main (from a namespace-scope
// initializer), and so before the VM installs its handlers, never change one it checks. Server
// `index` of the process, made at its first use and kept for the process's life.
//   const bool g_serverBeforeTheVm = &testsupport::serverBeforeTheVm() != nullptr;
LoopbackServer& serverBeforeTheVm(size_t index = 0);

}  // namespace testsupport
