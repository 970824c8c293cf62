#pragma once
// Static text, number, clock and file helpers of the base library. The content converter uses the
// splitting, trimming, replacing and cleaning; the stage records, the stage list and the offer
// walls use the splitting; the game screen and the configuration refresh use the clock.
// No state; everything may run on any thread.

#include <string>
#include <vector>

class CUtils {
public:
    // Splits at every occurrence of delim: "xDy" -> x,y; "Dx" -> "",x; "xDDy" -> x,"",y;
    // "xD" -> x; "D" -> ""; "" -> nothing. A null (or empty) delimiter returns 0, list untouched.
    static int split_string(const std::string& text, const char* delim, std::vector<std::string>& list);
    // The same split, each item read as a decimal int (an empty item gives 0).
    static int split_string(const std::string& text, const char* delim, std::vector<int>& list);
    // Clears the list and appends the value of every decimal digit of the text.
    static int split_string_byinteger(const std::string& text, std::vector<int>& list);
    // Splits at "from" and joins with "to": a "from" at the end of the text disappears.
    static std::string replaceString(const std::string& text, const std::string& from, const std::string& to);
    // Turns every written "\n" (backslash, n) into a line feed; a trailing one disappears.
    static std::string replaceSlashN(const std::string& text);

    // atoi's reading (leading blanks, a sign, digits) clamped to the int range.
    static int toInt(const char* text);
    static int toInt(const std::string& text) { return toInt(text.c_str()); }
    // a + b, stopping at the end of the int range instead of wrapping.
    static int addSaturated(int a, int b);

    // Blanks are " \r\t\n". The buffer forms change the text in place and return it.
    static char* trim_left(char* buf);
    static char* trim_right(char* buf);  // an all-blank text stays unchanged
    static void trim_str(std::string& text);
    static std::string trim_string(const std::string& text);

    // The UTF-8 text without the characters U+2000 to U+2010 (typographic spaces, zero-width
    // characters, direction marks, the hyphen); every other byte is kept as it is.
    static std::string deleteGoogleRubbishChar(const char* text);

    static int get_date_day();    // local day of the month, 0 when the clock cannot be read
    static int get_date_month();  // local month 1..12, 0 when the clock cannot be read
    // Calendar seconds plus the process's processor time (microseconds mod 1e6) as a fraction.
    static double get_exact_time();

    static bool create_dir(const std::string& path);  // 0751; false when it exists or fails
    static int deleteFile(const std::string& path);   // 0 on success, -1 on failure
    // Whether path is a directory; a symbolic link is judged by its target, which goes to realPath.
    static bool is_directory(const char* path, std::string& realPath);
    // Appends the paths of the directory's files (dirPath must end with "/"); recursive descends
    // into subdirectories, never into one it is already inside.
    static bool read_dir_files(std::vector<std::string>& list, const std::string& dirPath, bool recursive);

    // "%.2fM" above 1048575 bytes, "%.2fK" from 1024, else smallText unchanged.
    static std::string formatFilesize(int size, const std::string& smallText);
};
