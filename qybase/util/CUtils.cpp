/*
 * Works by plain passes over the caller's text and thin wrappers over POSIX file calls, with
 * results in the caller's lists and strings. Both delimiter splits share splitInto, and
 * replaceString builds on the string split, so a change to how empty or trailing items are handled
 * reaches replaceSlashN too. The directory reader calls itself for subdirectories and asks
 * is_directory about the entries it meets.
 */
#include "util/CUtils.h"

#include "engine/Log.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <utility>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\r' || c == '\t' || c == '\n'; }

// One split, called with a non-empty delimiter; each item goes to add.
template <class Add>
int splitInto(const std::string& text, const std::string& delim, Add add) {
    // The scan resumes right behind each delimiter, so two in a row give an empty item. After a
    // trailing delimiter pos equals text.size() and no item follows: "aDb" with "D" gives a and b,
    // "aD" only a.
    int count = 0;
    size_t pos = 0;
    for (;;) {
        size_t found = text.find(delim, pos);
        if (found == std::string::npos) {
            if (pos < text.size()) {
                add(text.substr(pos));
                ++count;
            }
            return count;
        }
        add(text.substr(pos, found - pos));  // empty when the delimiter sits at pos
        ++count;
        pos = found + delim.size();
    }
}

bool usableDelimiter(const char* delim) {
    if (delim == nullptr) return false;
    // With an empty delimiter find would match at pos without moving it, and splitInto would add
    // items for ever.
    if (*delim == '\0') {
        engine::log("CUtils::split_string empty delimiter");
        return false;
    }
    return true;
}

bool localNow(struct tm& out) {
    time_t now = time(nullptr);
    if (now == static_cast<time_t>(-1)) return false;
    return localtime_r(&now, &out) != nullptr;
}

// A directory's identity, so a walk never enters a directory it is already inside.
using DirId = std::pair<dev_t, ino_t>;

// Only a failure to open the top directory reaches the caller; a subdirectory that cannot be
// opened is skipped. dirPath needs its closing slash, because entry names are appended directly.
bool readDir(std::vector<std::string>& list, const std::string& dirPath, bool recursive,
             std::set<DirId>& walkPath) {
    DIR* dir = opendir(dirPath.c_str());
    if (dir == nullptr) return false;
    struct stat self;
    bool known = fstat(dirfd(dir), &self) == 0;
    DirId id{known ? self.st_dev : 0, known ? self.st_ino : 0};
    if (known) walkPath.insert(id);
    while (struct dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        std::string path = dirPath + entry->d_name;
        std::string realPath;
        if (CUtils::is_directory(path.c_str(), realPath)) {
            path += "/";
            struct stat sub;
            // stat follows a link, so a link back to a directory still being walked shows the same
            // device and inode as the one stored for it and is not entered.
            bool loops = stat(path.c_str(), &sub) == 0 && walkPath.count({sub.st_dev, sub.st_ino}) > 0;
            if (recursive && !loops) readDir(list, path, recursive, walkPath);
        } else {
            list.push_back(path);
        }
    }
    // Leaving removes the identity, so walkPath holds just the chain from the top to here; a
    // directory reached by two separate branches is listed under both paths.
    if (known) walkPath.erase(id);
    closedir(dir);
    return true;
}

}  // namespace

int CUtils::split_string(const std::string& text, const char* delim, std::vector<std::string>& list) {
    if (!usableDelimiter(delim)) return 0;
    // Clearing comes before the split reads text, so text must not refer to an element of list.
    list.clear();
    return splitInto(text, delim, [&](std::string item) { list.push_back(std::move(item)); });
}

int CUtils::split_string(const std::string& text, const char* delim, std::vector<int>& list) {
    if (!usableDelimiter(delim)) return 0;
    list.clear();
    return splitInto(text, delim, [&](const std::string& item) { list.push_back(toInt(item)); });
}

int CUtils::split_string_byinteger(const std::string& text, std::vector<int>& list) {
    list.clear();
    for (char c : text)
        if (c >= '0' && c <= '9') list.push_back(c - '0');
    return static_cast<int>(list.size());
}

std::string CUtils::replaceString(const std::string& text, const std::string& from, const std::string& to) {
    std::vector<std::string> items;
    split_string(text, from.c_str(), items);
    // split_string has refused an empty from and left items empty, so without this return the
    // whole text would be lost.
    if (from.empty()) return text;
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += to;
        out += items[i];
    }
    return out;
}

std::string CUtils::replaceSlashN(const std::string& text) { return replaceString(text, "\\n", "\n"); }

int CUtils::toInt(const char* text) {
    if (text == nullptr) return 0;
    errno = 0;
    long long value = std::strtoll(text, nullptr, 10);
    // strtoll itself stops at the ends of the long long range, so even a number of thirty digits
    // ends up clamped here: "3000000000" gives INT_MAX, "12ab" gives 12, "ab" gives 0.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int CUtils::addSaturated(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum overflows only when both operands have the same sign, so the sign of b tells which end
    // was passed: INT_MAX plus 1 stays INT_MAX.
    return b > 0 ? INT_MAX : INT_MIN;
}

char* CUtils::trim_left(char* buf) {
    if (buf == nullptr) return nullptr;
    size_t skip = 0;
    while (buf[skip] != '\0' && isBlank(buf[skip])) ++skip;
    if (skip > 0) std::memmove(buf, buf + skip, std::strlen(buf + skip) + 1);
    return buf;
}

char* CUtils::trim_right(char* buf) {
    if (buf == nullptr) return nullptr;
    size_t len = std::strlen(buf);
    size_t end = len;
    while (end > 0 && isBlank(buf[end - 1])) --end;
    if (end > 0) buf[end] = '\0';  // an all-blank (or empty) text stays as it was
    return buf;
}

void CUtils::trim_str(std::string& text) {
    size_t first = text.find_first_not_of(" \r\t\n");
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    size_t last = text.find_last_not_of(" \r\t\n");
    text = text.substr(first, last - first + 1);
}

std::string CUtils::trim_string(const std::string& text) {
    std::string out = text;
    trim_str(out);
    return out;
}

std::string CUtils::deleteGoogleRubbishChar(const char* text) {
    if (text == nullptr || *text == '\0') return "";
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    const size_t size = std::strlen(text);

    // The log reports positions in UTF-16 units: one per character, two beyond U+FFFF.
    auto unitsOf = [](unsigned char lead) { return (lead & 0xC0) == 0x80 ? 0 : (lead >= 0xF0 ? 2 : 1); };
    int units = 0;
    for (size_t i = 0; i < size; ++i) units += unitsOf(bytes[i]);

    std::string out;
    out.reserve(size);
    int unit = 0;
    for (size_t i = 0; i < size;) {
        // The length test keeps the look-ahead inside the text. A removed character still advances
        // unit by 1, so logged positions refer to the text as it came in.
        if (i + 2 < size && bytes[i] == 0xE2 && bytes[i + 1] == 0x80 && bytes[i + 2] >= 0x80 &&
            bytes[i + 2] <= 0x90) {
            std::string character(text + i, 3);
            engine::log("deleteGoogleRubbishChar str=%s 垃圾字 %s i=%d len=%d", text, character.c_str(), unit,
                        units);
            i += 3;
            unit += 1;
            continue;
        }
        unit += unitsOf(bytes[i]);
        out += text[i];
        ++i;
    }
    return out;
}

int CUtils::get_date_day() {
    struct tm now;
    return localNow(now) ? now.tm_mday : 0;
}

int CUtils::get_date_month() {
    struct tm now;
    return localNow(now) ? now.tm_mon + 1 : 0;
}

double CUtils::get_exact_time() {
    // clock() counts microseconds of processor time (CLOCKS_PER_SEC is 1000000 on POSIX).
    long long micros = static_cast<long long>(clock()) * 1000000LL / CLOCKS_PER_SEC;
    // The whole seconds and the fraction come from different clocks: 3.25 seconds of processor
    // time at calendar second 1000 gives 1000.25.
    return static_cast<double>(time(nullptr)) + static_cast<double>(micros % 1000000LL) / 1000000.0;
}

bool CUtils::create_dir(const std::string& path) { return mkdir(path.c_str(), 0751) == 0; }

int CUtils::deleteFile(const std::string& path) { return remove(path.c_str()) == 0 ? 0 : -1; }

bool CUtils::is_directory(const char* path, std::string& realPath) {
    struct stat st;
    if (path == nullptr || lstat(path, &st) != 0) return false;
    if (!S_ISLNK(st.st_mode)) {
        // realPath is filled for a plain file as well, so a caller must look at the result and not
        // at realPath.
        realPath = path;
        return S_ISDIR(st.st_mode);
    }
    char target[1024];
    ssize_t n = readlink(path, target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = '\0';
    // The target as written: a relative one is taken from the current directory.
    if (lstat(target, &st) != 0) return false;
    // lstat does not follow links, so a link that points to another link is answered with false.
    realPath = target;
    return S_ISDIR(st.st_mode);
}

bool CUtils::read_dir_files(std::vector<std::string>& list, const std::string& dirPath, bool recursive) {
    std::set<DirId> walkPath;
    return readDir(list, dirPath, recursive, walkPath);
}

std::string CUtils::formatFilesize(int size, const std::string& smallText) {
    // "%.2f" with a decimal point in every locale: the VM may have set one with a comma.
    auto twoDecimals = [](double value, const char* unit) {
        char buf[64];
        auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
        return std::string(buf, written.ptr) + unit;
    };
    // 1536 gives "1.50K" and 1572864 gives "1.50M"; a negative size falls through to smallText.
    if (size > 1048575) return twoDecimals(size / 1048576.0, "M");
    if (size >= 1024) return twoDecimals(size / 1024.0, "K");
    return smallText;
}
