#pragma once
// Whole-file load and save for the main thread and the worker (on different files). Saves
// replace the target only once the new bytes are safely written: a full disk or a kill
// mid-write leaves the previous file whole.

#include "util/Singleton.h"

#include <string>
#include <vector>

class QYFileManager : public Singleton<QYFileManager> {
public:
    // The whole file (inside the app package or absolute) into out; false, out untouched, when
    // nothing was read (missing or empty file).
    bool load_file(std::string& out, const std::string& path);
    // Writes data to path through "<path>.tmp" and a rename; empty data writes nothing. False,
    // with the target as it was, on any failure.
    bool save_file(const std::string& data, const std::string& path);
    // Copies source to target when the source holds more than 9 bytes.
    bool copyfile(const std::string& source, const std::string& target);

    struct FileCopy {
        std::string source;
        std::string target;
    };
    // Copies each source as copyfile does, flushing the copies to the disk together: every
    // temporary file is written, then all are flushed, then each is renamed and each folder synced
    // once. After a crash at any point each target is whole or absent; a copy that fails is
    // logged and leaves its target as it was. How many were copied.
    int copyfiles(const std::vector<FileCopy>& copies);

protected:
    QYFileManager() {}

private:
    // The source's bytes into content, logged; false unless it holds more than 9 bytes.
    bool readCopySource(std::string& content, const std::string& source);
};
