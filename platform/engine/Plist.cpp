/*
 * Parses a property list with libxml2 and turns its element tree into reference-counted value
 * objects. The public readers go through readTopAs, which has readTop load and check the document
 * and then hands the top element to the dictionary or array reader. Those two recurse through
 * readValue for nested containers. Bad entries inside a container are logged and skipped, while a
 * bad document or a wrong top-level kind gives null.
 */
#include "engine/Plist.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace plist {
namespace {

// External entities and subsets are never loaded, whatever the document declares.
xmlParserInputPtr refuseEntity(void* /*ctx*/, const xmlChar* /*publicId*/, const xmlChar* /*systemId*/) {
    // With no input returned, libxml2 has nothing to load for the entity.
    return nullptr;
}

bool named(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The element's own text and CDATA, verbatim; entity references are left out.
std::string textOf(const xmlNode* node) {
    std::string out;
    for (const xmlNode* c = node->children; c; c = c->next)
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
            out += reinterpret_cast<const char*>(c->content);
    return out;
}

std::string trimmed(const std::string& s) {
    const char* space = " \t\r\n";
    std::string::size_type b = s.find_first_not_of(space);
    if (b == std::string::npos) return "";
    // For " 42\n", b is 1 and the last kept character is at 2, so the length is 2 and the result
    // "42".
    return s.substr(b, s.find_last_not_of(space) - b + 1);
}

// The search starts at the node itself, so callers pass c->next to move on. Whitespace text and
// comments between elements are passed over, and null in gives null out.
const xmlNode* firstElement(const xmlNode* node) {
    for (; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE) return node;
    return nullptr;
}

RefCounted* readValue(const xmlNode* node, const std::string& path);

// Pairs each key with the element after it. For key a, key b, integer 1, the key a is dropped as
// having no value and b gets "1".
Dictionary* readDict(const xmlNode* node, const std::string& path) {
    auto* dict = new Dictionary;
    const xmlNode* c = firstElement(node->children);
    while (c) {
        if (!named(c, "key")) {
            log("plist: %s: <%s> without a key, skipped", path.c_str(), reinterpret_cast<const char*>(c->name));
            c = firstElement(c->next);
            continue;
        }
        std::string key = textOf(c);
        const xmlNode* valueNode = firstElement(c->next);
        if (!valueNode || named(valueNode, "key")) {
            log("plist: %s: key %s without a value, skipped", path.c_str(), key.c_str());
            // The element found is either the next key, which must be handled in its own right, or
            // null, which ends the loop.
            c = valueNode;
            continue;
        }
        // An unsupported value leaves the dictionary untouched, so an earlier value under the same
        // key stays.
        if (RefCounted* value = readValue(valueNode, path)) {
            dict->set(key, value);  // a later duplicate replaces the earlier value
            // Drops the reference that came with the new object, leaving the container's.
            // Releasing directly rather than autoreleasing keeps this usable off the main thread,
            // where there is no pool.
            value->release();
        }
        c = firstElement(valueNode->next);
    }
    return dict;
}

Array* readArr(const xmlNode* node, const std::string& path) {
    auto* array = new Array;
    for (const xmlNode* c = firstElement(node->children); c; c = firstElement(c->next)) {
        // A skipped element leaves no gap: three children with an unsupported one in the middle
        // give an array of two.
        if (RefCounted* value = readValue(c, path)) {
            array->add(value);
            value->release();
        }
    }
    return array;
}

// A new object with one reference, or null (logged) for an element that is not a plist value.
RefCounted* readValue(const xmlNode* node, const std::string& path) {
    if (named(node, "dict")) return readDict(node, path);
    if (named(node, "array")) return readArr(node, path);
    if (named(node, "string")) return new String(textOf(node));
    // Numbers stay text, so nothing here checks their syntax or range.
    if (named(node, "integer") || named(node, "real")) return new String(trimmed(textOf(node)));
    if (named(node, "true")) return new String("1");
    if (named(node, "false")) return new String("0");
    log("plist: %s: unsupported <%s>, skipped", path.c_str(), reinterpret_cast<const char*>(node->name));
    return nullptr;
}

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct CtxtFree {
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

// The top-level element inside <plist>, with the document that owns it; null (logged) on failure.
const xmlNode* readTop(const std::string& path, std::unique_ptr<xmlDoc, DocFree>& doc) {
    // Library setup runs once, before any context exists, even when several threads read their
    // first list together.
    static std::once_flag initialized;
    std::call_once(initialized, [] { xmlInitParser(); });

    size_t size = 0;
    std::unique_ptr<unsigned char[]> bytes(FileUtils::shared().readFile(path, "rb", &size));
    if (!bytes) {
        log("plist: cannot read %s", path.c_str());
        return nullptr;
    }
    // The parser takes the length as an int, so a larger size would not survive the cast below.
    if (size > static_cast<size_t>(INT_MAX)) {
        log("plist: cannot parse %s (too large)", path.c_str());
        return nullptr;
    }
    std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt) {
        log("plist: cannot parse %s (no parser)", path.c_str());
        return nullptr;
    }
    // Must be set before the read. The handlers belong to this context, so other users of libxml2
    // keep theirs.
    ctxt->sax->resolveEntity = refuseEntity;
    ctxt->sax->externalSubset = nullptr;
    // The library's own error printing is off because failures are logged below. CDATA arrives as
    // plain text nodes, and without XML_PARSE_NOENT entity references stay separate nodes, which
    // textOf passes over.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    doc.reset(xmlCtxtReadMemory(ctxt.get(), reinterpret_cast<const char*>(bytes.get()), static_cast<int>(size),
                                path.c_str(), nullptr, options));
    if (!doc || !ctxt->wellFormed) {
        const xmlError* error = xmlCtxtGetLastError(ctxt.get());
        // The message belongs to the context, so it is copied while that lives; trimming removes
        // its trailing newline.
        std::string why = error && error->message ? trimmed(error->message) : "not well-formed";
        log("plist: cannot parse %s (%s)", path.c_str(), why.c_str());
        doc.reset();
        return nullptr;
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || !named(root, "plist")) {
        log("plist: %s is not a property list", path.c_str());
        doc.reset();
        return nullptr;
    }
    // May be null for an empty <plist/> while doc is set; readTopAs tells this apart from a
    // failure by looking at doc.
    return firstElement(root->children);
}

// The file's top-level value when it is a `kind` element, read by `read`; null (logged) otherwise.
template <class T>
T* readTopAs(const std::string& path, const char* kind, const char* what,
             T* (*read)(const xmlNode*, const std::string&)) {
    // Declared here so that the tree outlives read; the result holds copied strings and no
    // pointers into it.
    std::unique_ptr<xmlDoc, DocFree> doc;
    const xmlNode* top = readTop(path, doc);
    if (!doc) return nullptr;
    if (!top || !named(top, kind)) {
        log("plist: %s holds no %s", path.c_str(), what);
        return nullptr;
    }
    return read(top, path);
}

}  // namespace

Dictionary* readDictionary(const std::string& fullPath) { return readTopAs(fullPath, "dict", "dictionary", readDict); }

Array* readArray(const std::string& fullPath) { return readTopAs(fullPath, "array", "array", readArr); }

}  // namespace plist
}  // namespace engine
