#include "support/http/LoopbackServer.h"

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <chrono>
#include <thread>
#include <utility>

namespace testsupport {

namespace {

// A held request is given up after this long even if nobody releases it.
constexpr std::chrono::seconds kLongestHold{30};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes form text: "%41" gives 4 * 16 + 1 = 65, the letter A, and "+" gives a space. A "%"
// without two hex digits after it is kept as it stands, so "100%" comes out unchanged.
std::string decode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Answers given in turn, the last one repeating: a list of A and B gives A, B, B, B. The list must
// not be empty, which onCommand ensures by erasing the script instead of storing an empty one.
struct Script {
    std::vector<HttpAnswer> answers;
    size_t next = 0;

    HttpAnswer take() {
        HttpAnswer answer = answers[next];
        if (next + 1 < answers.size()) ++next;
        return answer;
    }
};

}  // namespace

// "a=1&&b" gives a = "1" and b = "". Pairs are split before they are decoded, so an escaped "&" or
// "=" stays inside its value; only the first "=" splits, and a repeated name keeps its last value.
std::map<std::string, std::string> parseForm(const std::string& text) {
    std::map<std::string, std::string> out;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('&', pos);
        if (end == std::string::npos) end = text.size();
        std::string pair = text.substr(pos, end - pos);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            if (eq == std::string::npos)
                out[decode(pair)] = "";
            else
                out[decode(pair.substr(0, eq))] = decode(pair.substr(eq + 1));
        }
        pos = end + 1;
    }
    return out;
}

// A missing parameter and an empty one both give "".
std::string HttpRequest::queryParam(const std::string& name) const {
    auto params = parseForm(query);
    auto it = params.find(name);
    return it == params.end() ? "" : it->second;
}

std::string HttpRequest::formParam(const std::string& name) const {
    auto params = parseForm(body);
    auto it = params.find(name);
    return it == params.end() ? "" : it->second;
}

HttpAnswer HttpAnswer::ok(const std::string& body) {
    HttpAnswer a;
    a.body = body;
    return a;
}

HttpAnswer HttpAnswer::empty() { return HttpAnswer(); }

HttpAnswer HttpAnswer::error(int status, const std::string& body) {
    HttpAnswer a;
    a.status = status;
    a.body = body;
    return a;
}

HttpAnswer HttpAnswer::breakOff(const std::string& body) {
    HttpAnswer a;
    a.body = body;
    a.mode = Mode::BreakOff;
    return a;
}

HttpAnswer HttpAnswer::silent() {
    HttpAnswer a;
    a.mode = Mode::Silent;
    return a;
}

// Returns a changed copy, so it can be chained onto the factories above and one answer can be
// reused with different delays.
HttpAnswer HttpAnswer::after(std::chrono::milliseconds wait) const {
    HttpAnswer a = *this;
    a.delay = wait;
    return a;
}

// The request handlers hold a plain pointer to this, so it must outlive the server thread; the
// destructor joins that thread before the state is freed.
struct LoopbackServer::State {
    httplib::Server server;
    std::thread thread;
    int port = -1;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;  // a request arrived, or held requests were released
    std::map<std::pair<std::string, std::string>, Script> scripts;  // (path, cmd); cmd "" = any
    std::vector<HttpRequest> log;
    bool stopping = false;
    // A counter and not a flag: a release frees the requests held at that moment, and those that
    // come later are held again.
    unsigned long releaseGeneration = 0;

    void handle(const httplib::Request& req, httplib::Response& res);
    HttpAnswer answerFor(const HttpRequest& request);
};

// Call with the mutex held, since take() advances the script. A cmd in the query wins over one in
// the body, and a cmd without a script of its own falls back to the path's general one.
HttpAnswer LoopbackServer::State::answerFor(const HttpRequest& request) {
    std::string cmd = request.queryParam("cmd");
    if (cmd.empty()) cmd = request.formParam("cmd");
    auto it = cmd.empty() ? scripts.end() : scripts.find({request.path, cmd});
    if (it == scripts.end()) it = scripts.find({request.path, ""});
    if (it == scripts.end()) return HttpAnswer::error(404, "no script for " + request.path);
    return it->second.take();
}

void LoopbackServer::State::handle(const httplib::Request& req, httplib::Response& res) {
    HttpRequest request;
    request.method = req.method;
    request.path = req.path;
    size_t mark = req.target.find('?');
    // Taken from the raw target, so that the parameters are decoded just once, by parseForm.
    if (mark != std::string::npos) request.query = req.target.substr(mark + 1);
    request.body = req.body;
    request.contentType = req.get_header_value("Content-Type");

    HttpAnswer answer;
    {
        // Choosing the answer and logging the request under one lock keeps the log in the order in
        // which the scripts were used up. The waits below let go of the mutex, so other requests
        // and the test carry on meanwhile.
        std::unique_lock<std::mutex> lock(mutex);
        answer = answerFor(request);
        log.push_back(request);
        // Sent before any hold, so waitForRequests can return while this answer is still held
        // back.
        changed.notify_all();

        unsigned long generation = releaseGeneration;
        auto released = [&] { return stopping || releaseGeneration != generation; };
        // releaseSilent cuts a plain delay short as well. As the generation was read before both
        // waits, a release during the delay also ends the silent hold that follows.
        if (answer.delay.count() > 0) changed.wait_for(lock, answer.delay, released);
        if (answer.mode == HttpAnswer::Mode::Silent) {
            changed.wait_for(lock, kLongestHold, released);
            // Drop the connection without a word: announce a body and send none of it.
            res.set_content_provider(
                1, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
    }

    res.status = answer.status;
    if (answer.mode == HttpAnswer::Mode::BreakOff) {
        // The provider runs after this method has returned, so it captures its own copy of the
        // body.
        std::string body = answer.body;
        res.set_content_provider(body.size(), answer.contentType.c_str(),
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The full length is announced but only half is sent: for
                                     // "abcdef" the client gets "abc" and then loses the
                                     // connection.
                                     if (offset == 0) sink.write(body.data(), body.size() / 2);
                                     return false;  // the connection is dropped here
                                 });
        return;
    }
    res.set_content(answer.body, answer.contentType.c_str());
}

LoopbackServer::LoopbackServer() : m_state(new State) {
    State* s = m_state.get();
    auto handler = [s](const httplib::Request& req, httplib::Response& res) { s->handle(req, res); };
    s->server.Get(".*", handler);
    s->server.Post(".*", handler);
    s->server.set_keep_alive_timeout(1);  // so that stopping never waits long for an idle client
    // The system picks a free port, so several servers can run side by side. Binding before the
    // thread starts makes the port known at once; without one, no thread is started.
    s->port = s->server.bind_to_any_port("127.0.0.1");
    if (s->port > 0) {
        s->thread = std::thread([s] { s->server.listen_after_bind(); });
        // A stop() that comes before the accept loop has started is lost and the loop never ends,
        // so the server is handed out only once it runs.
        for (int i = 0; i < 50000 && !s->server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

LoopbackServer::~LoopbackServer() {
    {
        // Set under the mutex, so that a handler about to wait can't miss the wake-up. It has to
        // come before the join, which would otherwise sit out any held request.
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->changed.notify_all();
    m_state->server.stop();
    if (m_state->thread.joinable()) m_state->thread.join();
}

bool LoopbackServer::listening() const { return m_state->port > 0; }
int LoopbackServer::port() const { return m_state->port; }
std::string LoopbackServer::host() const { return "127.0.0.1:" + std::to_string(m_state->port); }
std::string LoopbackServer::url(const std::string& pathAndQuery) const { return "http://" + host() + pathAndQuery; }

void LoopbackServer::on(const std::string& path, const HttpAnswer& answer) {
    on(path, std::vector<HttpAnswer>{answer});
}

void LoopbackServer::on(const std::string& path, const std::vector<HttpAnswer>& answers) {
    onCommand(path, "", answers);
}

void LoopbackServer::onCommand(const std::string& path, const std::string& cmd, const HttpAnswer& answer) {
    onCommand(path, cmd, std::vector<HttpAnswer>{answer});
}

void LoopbackServer::onCommand(const std::string& path, const std::string& cmd,
                               const std::vector<HttpAnswer>& answers) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // Setting a script again starts it from its first answer; an empty list removes it.
    if (answers.empty())
        m_state->scripts.erase({path, cmd});
    else
        m_state->scripts[{path, cmd}] = Script{answers, 0};
}

void LoopbackServer::clearScripts() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->scripts.clear();
}

std::vector<HttpRequest> LoopbackServer::requests() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // A copy, as handlers may add to the log once the lock is gone.
    return m_state->log;
}

size_t LoopbackServer::requestCount() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->log.size();
}

// Counts from the last clearRequests and returns at once if enough have already arrived; false
// means the time ran out first.
bool LoopbackServer::waitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(m_state->mutex);
    return m_state->changed.wait_for(lock, timeout, [&] { return m_state->log.size() >= count; });
}

void LoopbackServer::clearRequests() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->log.clear();
}

void LoopbackServer::releaseSilent() {
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        ++m_state->releaseGeneration;
    }
    m_state->changed.notify_all();
}

// Asking for index 2 first also starts servers 0 and 1. Each sits behind its own pointer, so
// references handed out earlier stay valid when the vector grows. The growth takes no lock, so
// calls must not overlap.
LoopbackServer& serverBeforeTheVm(size_t index) {
    static auto* servers = new std::vector<std::unique_ptr<LoopbackServer>>;  // never destroyed
    while (servers->size() <= index) servers->push_back(std::make_unique<LoopbackServer>());
    return *(*servers)[index];
}

}  // namespace testsupport
