#pragma once
// A queued download: a URL, an optional POST body, an optional path to save the answer to, and
// an optional target with a member function that receives the answer on the main thread.
// The recommended-apps manager builds these for its icons and queues them on the worker.

#include "engine/Handlers.h"
#include "engine/RefCounted.h"

#include <string>

class QYDownLoadInfo : public engine::RefCounted {
public:
    // Retains target (when there is one) until the record is destroyed.
    QYDownLoadInfo(const std::string& url, const std::string& post, const std::string& savePath,
                   engine::RefCounted* target, engine::ObjectHandler callback);
    ~QYDownLoadInfo() override;

    const std::string& url() const { return m_url; }
    const std::string& post() const { return m_post; }
    const std::string& savePath() const { return m_savepath; }
    engine::RefCounted* target() const { return m_target; }
    engine::ObjectHandler callback() const { return m_callback; }

private:
    std::string m_url;
    std::string m_post;
    std::string m_savepath;
    engine::RefCounted* m_target;
    engine::ObjectHandler m_callback;
};
