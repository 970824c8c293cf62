/*
 * Reference-counted value objects: byte text, a boxed int, an ordered list and a keyed map, the
 * last two retaining what they hold. The containers finish changing their own storage before they
 * release a dropped element, because a release can run a destructor that comes back to the same
 * container. The map keeps its values in a vector of slots in insertion order, with a hash index
 * from key to slot position. Erasing a key only empties its slot, and compaction later closes the
 * gaps and renumbers the index.
 */
#include "engine/Values.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"

namespace engine {

// String

String* String::create(const std::string& text) {
    String* s = new String(text);
    s->autorelease();
    return s;
}

String* String::format(const char* fmt, ...) {
    // A null format gives an empty text before the argument list is touched.
    if (!fmt) return create("");
    va_list args;
    va_start(args, fmt);
    std::string text = formatV(fmt, args);
    va_end(args);
    return create(text);
}

int String::compare(const char* other) const {
    if (!other) return text_.empty() ? 0 : 1;
    // strcmp stops at the first NUL, so bytes after an embedded NUL do not count here, while
    // isEqual compares the whole text.
    int r = std::strcmp(text_.c_str(), other);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool String::isEqual(const RefCounted* other) const {
    // The cast gives null for a null argument as well as for another type, so both compare
    // unequal.
    const String* s = dynamic_cast<const String*>(other);
    return s && s->text_ == text_;
}

int String::toInt() const { return std::atoi(text_.c_str()); }

double String::toDouble() const {
    const char* p = text_.c_str();
    const char* end = p + text_.size();
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    // from_chars takes neither leading white space nor a plus sign, so both are skipped by hand.
    if (p < end && *p == '+') ++p;
    double value = 0;
    // Parsing stops at the first character that does not fit, so "12px" gives 12. A value out of
    // range sets ec and gives 0.
    auto result = std::from_chars(p, end, value);
    return result.ec == std::errc() ? value : 0.0;
}

// Integer

Integer* Integer::create(int value) {
    Integer* i = new Integer(value);
    i->autorelease();
    return i;
}

// Array

Array::~Array() { clear(); }

Array::Array(const Array& other) : RefCounted(other), items_(other.items_) {
    // Retained once per position, not per distinct object: an element held twice gets two
    // references, which clear() gives back.
    for (RefCounted* o : items_) o->retain();
}

Array& Array::operator=(const Array& other) {
    if (this == &other) return *this;
    std::vector<RefCounted*> old;
    old.swap(items_);
    items_ = other.items_;
    // The new elements are retained before the old ones are released, so an element in both lists
    // never drops to zero references in between.
    for (RefCounted* o : items_) o->retain();
    for (RefCounted* o : old) o->release();
    return *this;
}

Array* Array::create() {
    Array* a = new Array;
    a->autorelease();
    return a;
}

void Array::add(RefCounted* object) {
    if (!object) {
        log("Array::add: null object ignored");
        return;
    }
    object->retain();
    items_.push_back(object);
}

void Array::insert(RefCounted* object, int index) {
    // An index equal to count() is valid and appends.
    if (!object || index < 0 || index > count()) {
        log("Array::insert: %s ignored (index %d of %d)", object ? "bad index" : "null object", index, count());
        return;
    }
    object->retain();
    items_.insert(items_.begin() + index, object);
}

void Array::append(const Array* other) {
    if (!other) return;
    // Adding while walking the same vector would invalidate the iterators. With the copy,
    // appending [x, y] to itself gives [x, y, x, y].
    std::vector<RefCounted*> copy = other->items_;  // `other` may be this array
    for (RefCounted* o : copy) add(o);
}

RefCounted* Array::at(int index) const {
    if (index < 0 || index >= count()) {
        log("Array::at: index %d out of range (count %d)", index, count());
        return nullptr;
    }
    return items_[static_cast<size_t>(index)];
}

RefCounted* Array::last() const { return items_.empty() ? nullptr : items_.back(); }

// Compares addresses, not contents: two String objects with the same bytes are different elements,
// also for contains and remove.
int Array::indexOf(const RefCounted* object) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == object) return static_cast<int>(i);
    return -1;
}

void Array::remove(RefCounted* object) {
    int i = indexOf(object);
    if (i >= 0) removeAt(i);
}

void Array::removeAt(int index) {
    if (index < 0 || index >= count()) {
        log("Array::removeAt: index %d out of range (count %d)", index, count());
        return;
    }
    RefCounted* o = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    o->release();
}

void Array::removeLast() {
    if (items_.empty()) return;
    RefCounted* o = items_.back();
    items_.pop_back();
    o->release();
}

void Array::clear() {
    // Released after the array is empty: a destructor may look at this array.
    std::vector<RefCounted*> old;
    old.swap(items_);
    for (RefCounted* o : old) o->release();
}

void Array::swap(int i, int j) {
    if (i < 0 || j < 0 || i >= count() || j >= count()) {
        log("Array::swap: index %d or %d out of range (count %d)", i, j, count());
        return;
    }
    std::swap(items_[static_cast<size_t>(i)], items_[static_cast<size_t>(j)]);
}

RefCounted* Array::takeLast() {
    if (items_.empty()) return nullptr;
    // The reference count is left alone: the array's reference now belongs to the caller, who must
    // release it.
    RefCounted* o = items_.back();
    items_.pop_back();
    return o;
}

void Array::takeAll(std::vector<RefCounted*>& out) {
    // Appended behind whatever out already holds, with no change to the reference counts.
    out.insert(out.end(), items_.begin(), items_.end());
    items_.clear();
}

// Dictionary

Dictionary::~Dictionary() { clear(); }

Dictionary* Dictionary::create() {
    Dictionary* d = new Dictionary;
    d->autorelease();
    return d;
}

bool Dictionary::acceptKind(KeyKind kind) {
    // The first key fixes the kind. Erasing the last key does not free it again, only clear()
    // does.
    if (kind_ == KeyKind::None) kind_ = kind;
    if (kind_ == kind) return true;
    log("Dictionary: %s key used on a dictionary with %s keys", kind == KeyKind::Text ? "text" : "int",
        kind_ == KeyKind::Text ? "text" : "int");
    return false;
}

void Dictionary::put(Slot slot) {
    // Retained before a replaced value is released, so setting the object a key already holds
    // cannot destroy it.
    slot.value->retain();
    size_t* index = nullptr;
    if (kind_ == KeyKind::Text) {
        auto it = textIndex_.find(slot.textKey);
        if (it != textIndex_.end()) index = &it->second;
    } else {
        auto it = intIndex_.find(slot.intKey);
        if (it != intIndex_.end()) index = &it->second;
    }
    if (index) {
        // Replacing keeps the key's place in the order.
        RefCounted* old = slots_[*index].value;
        slots_[*index].value = slot.value;
        old->release();
        return;
    }
    // The size before the push_back is the position the new slot will get.
    if (kind_ == KeyKind::Text)
        textIndex_[slot.textKey] = slots_.size();
    else
        intIndex_[slot.intKey] = slots_.size();
    slots_.push_back(std::move(slot));
    ++live_;
}

void Dictionary::set(const std::string& key, RefCounted* object) {
    if (!object) {
        log("Dictionary::set: null value for key \"%s\" ignored", key.c_str());
        return;
    }
    if (!acceptKind(KeyKind::Text)) return;
    put({key, 0, object});
}

void Dictionary::set(int key, RefCounted* object) {
    if (!object) {
        log("Dictionary::set: null value for key %d ignored", key);
        return;
    }
    if (!acceptKind(KeyKind::Int)) return;
    put({std::string(), key, object});
}

RefCounted* Dictionary::get(const std::string& key) const {
    if (kind_ != KeyKind::Text) return nullptr;
    auto it = textIndex_.find(key);
    return it == textIndex_.end() ? nullptr : slots_[it->second].value;
}

RefCounted* Dictionary::get(int key) const {
    if (kind_ != KeyKind::Int) return nullptr;
    auto it = intIndex_.find(key);
    return it == intIndex_.end() ? nullptr : slots_[it->second].value;
}

void Dictionary::eraseSlot(size_t index) {
    RefCounted* old = slots_[index].value;
    slots_[index].value = nullptr;
    --live_;
    // Bounds the erased slots that pile up: with 10 live entries, 36 slots are kept as they are
    // and 37 are compacted. This comes before the release, so a destructor sees consistent slots
    // and index.
    if (live_ == 0 || slots_.size() > 2 * static_cast<size_t>(live_) + 16) compact();
    old->release();
}

void Dictionary::erase(const std::string& key) {
    if (kind_ != KeyKind::Text) return;
    auto it = textIndex_.find(key);
    if (it == textIndex_.end()) return;
    // Copied out first, since erasing the index entry invalidates the iterator.
    size_t index = it->second;
    textIndex_.erase(it);
    eraseSlot(index);
}

void Dictionary::erase(int key) {
    if (kind_ != KeyKind::Int) return;
    auto it = intIndex_.find(key);
    if (it == intIndex_.end()) return;
    size_t index = it->second;
    intIndex_.erase(it);
    eraseSlot(index);
}

void Dictionary::compact() {
    std::vector<Slot> kept;
    kept.reserve(static_cast<size_t>(live_));
    for (Slot& s : slots_)
        if (s.value) kept.push_back(std::move(s));
    slots_.swap(kept);
    // Erased keys have already left the index, so overwriting positions is enough. With a, an
    // erased slot and c, the position of c goes from 2 to 1.
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (kind_ == KeyKind::Text)
            textIndex_[slots_[i].textKey] = i;
        else
            intIndex_[slots_[i].intKey] = i;
    }
}

void Dictionary::clear() {
    std::vector<Slot> old;
    // All state is reset before the first release, so a destructor that reaches this dictionary
    // finds it empty and without a key kind.
    old.swap(slots_);
    textIndex_.clear();
    intIndex_.clear();
    live_ = 0;
    kind_ = KeyKind::None;
    for (Slot& s : old)
        if (s.value) s.value->release();
}

Array* Dictionary::keys() const {
    Array* out = Array::create();
    for (const Slot& s : slots_) {
        if (!s.value) continue;
        if (kind_ == KeyKind::Text) {
            // Starts with one reference, add() takes a second and the release drops the first,
            // which leaves the array as owner without using the autorelease pool.
            String* k = new String(s.textKey);
            out->add(k);
            k->release();
        } else {
            Integer* k = new Integer(s.intKey);
            out->add(k);
            k->release();
        }
    }
    return out;
}

std::vector<Dictionary::Entry> Dictionary::entries() const {
    std::vector<Entry> out;
    out.reserve(static_cast<size_t>(live_));
    for (const Slot& s : slots_)
        if (s.value) out.push_back({s.textKey, s.intKey, RefPtr<RefCounted>(s.value)});
    return out;
}

}  // namespace engine
