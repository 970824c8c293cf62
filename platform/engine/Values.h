#pragma once
// Value objects: String, Array, Dictionary, Integer. Each may be used by one thread at a time
// (the caller's own lock guards sharing). `create` autoreleases, so it is main-only; a plain
// `new` carries one reference and sits in no pool, which is how the worker makes them.

#include <cstdarg>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/RefCounted.h"

namespace engine {

class String : public RefCounted {
public:
    String() = default;
    explicit String(std::string text) : text_(std::move(text)) {}

    static String* create(const std::string& text);
    static String* format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));  // no length limit

    const char* c_str() const { return text_.c_str(); }
    const std::string& str() const { return text_; }
    int length() const { return static_cast<int>(text_.size()); }   // in bytes
    int compare(const char* other) const;                            // strcmp order; null sorts first
    bool isEqual(const RefCounted* other) const;                     // a String with the same bytes
    int toInt() const;          // atoi: leading number, 0 when none
    double toDouble() const;    // leading decimal number in the C locale, 0 when none

private:
    std::string text_;
};

class Integer : public RefCounted {
public:
    explicit Integer(int value) : value_(value) {}
    static Integer* create(int value);
    int value() const { return value_; }

private:
    int value_;
};

// An ordered list that retains its elements. It never autoreleases them: a removal releases at
// once, and takeLast/takeAll hand the reference to the caller instead.
class Array : public RefCounted {
public:
    Array() = default;
    ~Array() override;
    Array(const Array& other);             // retains the same elements
    Array& operator=(const Array& other);

    static Array* create();

    void add(RefCounted* object);                 // null is ignored with a log line
    void insert(RefCounted* object, int index);   // 0..count
    void append(const Array* other);              // every element of `other`, in order
    RefCounted* at(int index) const;              // null when out of range
    RefCounted* last() const;                     // null when empty
    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    int indexOf(const RefCounted* object) const;  // -1 when absent
    bool contains(const RefCounted* object) const { return indexOf(object) >= 0; }
    void remove(RefCounted* object);              // the first occurrence
    void removeAt(int index);
    void removeLast();
    void clear();
    void swap(int i, int j);                      // i == j allowed

    RefCounted* takeLast();                       // removes without releasing; null when empty
    void takeAll(std::vector<RefCounted*>& out);  // moves every element (and its reference) out

    // Iteration; the array must not change while iterating.
    std::vector<RefCounted*>::const_iterator begin() const { return items_.begin(); }
    std::vector<RefCounted*>::const_iterator end() const { return items_.end(); }

private:
    std::vector<RefCounted*> items_;
};

// A map whose keys are all text or all int, fixed by the first insertion. Iteration follows
// insertion order, over a snapshot, so the current key may be erased while iterating.
class Dictionary : public RefCounted {
public:
    enum class KeyKind { None, Text, Int };

    struct Entry {
        std::string textKey;   // for text keys
        int intKey = 0;        // for int keys
        RefPtr<RefCounted> value;
    };

    Dictionary() = default;
    ~Dictionary() override;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    static Dictionary* create();

    void set(const std::string& key, RefCounted* object);  // retains; releases a replaced value
    void set(int key, RefCounted* object);
    RefCounted* get(const std::string& key) const;         // null when absent
    RefCounted* get(int key) const;
    void erase(const std::string& key);
    void erase(int key);
    void clear();                                          // the key kind is free again
    int count() const { return live_; }
    KeyKind keyKind() const { return kind_; }
    Array* keys() const;   // autoreleased; String or Integer elements in insertion order

    std::vector<Entry> entries() const;  // the snapshot to iterate over

private:
    struct Slot {
        std::string textKey;
        int intKey = 0;
        RefCounted* value = nullptr;   // null once erased
    };
    bool acceptKind(KeyKind kind);
    void put(Slot slot);
    void eraseSlot(size_t index);
    void compact();

    KeyKind kind_ = KeyKind::None;
    std::vector<Slot> slots_;          // insertion order, with erased slots until compacted
    std::unordered_map<std::string, size_t> textIndex_;
    std::unordered_map<int, size_t> intIndex_;
    int live_ = 0;
};

}  // namespace engine
