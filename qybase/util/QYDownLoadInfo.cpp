/*
 * Copies the request's texts and holds one reference to the target, if any, so the target lives as
 * long as the record.
 */
#include "util/QYDownLoadInfo.h"

QYDownLoadInfo::QYDownLoadInfo(const std::string& url, const std::string& post, const std::string& savePath,
                               engine::RefCounted* target, engine::ObjectHandler callback)
    : m_url(url), m_post(post), m_savepath(savePath), m_target(target), m_callback(callback) {
    if (m_target != nullptr) m_target->retain();
}

QYDownLoadInfo::~QYDownLoadInfo() {
    if (m_target != nullptr) m_target->release();
}
