#pragma once
// Paths of packaged resources for the device class: a name is looked for in the device-class
// directory ("main_iphone/" or "main_ipad/", set once at launch), then in the shared "base/"
// folder, each with its language variants. Main thread only.

#include <string>

#include "util/Singleton.h"

class QYMainFileManager : public Singleton<QYMainFileManager> {
public:
    // Stores the directory, with a trailing '/' added to a non-empty text that lacks one.
    void setResourceDirectory(const std::string& directory);
    std::string getResourceDirectory() const { return m_resource_directory; }

    // The resource for this device class and language; the name unchanged while no directory
    // is set; directory + name when no variant exists anywhere.
    std::string MainFilePathForLocalized(const std::string& name);
    // The same without language variants.
    std::string MainFilePath(const std::string& name);

protected:
    QYMainFileManager() = default;

private:
    std::string m_resource_directory;
};
