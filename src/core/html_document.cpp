/*
 * Parses HTML into a gumbo tree and answers queries on it by tag, attribute, class and text. The
 * searches below an element and the text collection all run on walk, which hands each node to a
 * callback that decides whether to go deeper; TagMatcher picks the elements by tag. The parser
 * takes its memory from the document's arena, so the tree is released as a whole and no node is
 * freed singly.
 */
#include "html_document.hpp"

#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include <gumbo.h>

#include "text.hpp"

namespace corvane {

namespace {

bool is_element(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

std::string_view tag_name(const GumboNode* node) {
    const GumboElement& element = node->v.element;
    if (element.tag != GUMBO_TAG_UNKNOWN) {
        return gumbo_normalized_tagname(element.tag);
    }
    // Unknown tags keep their written name; report it in lower case like the known ones.
    GumboStringPiece original = element.original_tag;
    // original_tag spans the whole written tag, brackets and attributes included; this call
    // narrows it to the bare name. The resulting view points into the HTML given to the
    // constructor, so that text must still exist when an unknown tag's name is read.
    gumbo_tag_from_original_text(&original);
    return {original.data, original.length};
}

// Only for element and template nodes: v is a union, and other node types keep something else in
// it.
const GumboVector& children_of(const GumboNode* node) {
    return node->v.element.children;
}

// Calls visit(node) for every descendant in document order without recursion, so deeply nested
// markup cannot exhaust the stack. visit returns false to skip the node's children.
template <typename Visit>
void walk(const GumboNode* root, Visit visit) {
    struct Frame {
        const GumboVector* children;
        unsigned int next;
    };
    // The walk begins with the root's children, so the root itself is never passed to visit.
    std::vector<Frame> stack{{&children_of(root), 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next >= frame.children->length) {
            stack.pop_back();
            continue;
        }
        // The position advances before the push below, which may move the stack's storage and
        // leave `frame` dangling.
        const auto* child = static_cast<const GumboNode*>(frame.children->data[frame.next++]);
        if (visit(child) && is_element(child)) {
            stack.push_back({&children_of(child), 0});
        }
    }
}

}  // namespace

std::string_view Element::tag() const {
    return tag_name(node_);
}

// Names are compared exactly. An attribute written without a value gives an empty view, while a
// missing one gives nullopt.
std::optional<std::string_view> Element::attribute(std::string_view name) const {
    const GumboVector& attributes = node_->v.element.attributes;
    for (unsigned int i = 0; i < attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
        if (name == attribute->name) {
            return std::string_view(attribute->value);
        }
    }
    return std::nullopt;
}

bool Element::has_class(std::string_view name) const {
    const auto classes = attribute("class");
    if (!classes) {
        return false;
    }
    for (const auto word : split_words(*classes)) {
        if (word == name) {
            return true;
        }
    }
    return false;
}

namespace {

// Known tags compare by gumbo's tag number; unknown ones by their written name.
struct TagMatcher {
    explicit TagMatcher(std::string_view tag) : name(tag) {
        // gumbo needs a null-terminated string, which a string_view does not promise. `name` still
        // views the caller's text, so a matcher must not outlive it.
        const std::string copy(tag);
        number = gumbo_tag_enum(copy.c_str());
    }
    bool operator()(const GumboNode* node) const {
        if (!is_element(node)) {
            return false;
        }
        if (number != GUMBO_TAG_UNKNOWN) {
            return node->v.element.tag == number;
        }
        return node->v.element.tag == GUMBO_TAG_UNKNOWN && tag_name(node) == name;
    }
    std::string_view name;
    GumboTag number;
};

}  // namespace

std::vector<Element> Element::descendants(std::string_view tag) const {
    const TagMatcher matches(tag);
    std::vector<Element> found;
    walk(node_, [&](const GumboNode* node) {
        if (matches(node)) {
            found.emplace_back(node);
        }
        return true;
    });
    return found;
}

std::optional<Element> Element::first_descendant(std::string_view tag) const {
    return first_descendant(tag, [](const Element&) { return true; });
}

std::optional<Element> Element::first_matching(std::string_view tag,
                                               const std::function<bool(const Element&)>& test) const {
    const TagMatcher matches(tag);
    std::optional<Element> found;
    walk(node_, [&](const GumboNode* node) {
        // walk has no early exit. After a match, this refuses every remaining node, so the pending
        // levels run out without going deeper.
        if (found) {
            return false;
        }
        if (matches(node) && test(Element(node))) {
            found.emplace(node);
            return false;
        }
        return true;
    });
    return found;
}

std::string Element::text() const {
    std::string joined;
    walk(node_, [&](const GumboNode* node) {
        switch (node->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_CDATA:
            // A cell holding " CS " followed by a bold "101" gives "CS101". Pieces of pure white
            // space trim to nothing.
            case GUMBO_NODE_WHITESPACE: joined.append(trim(node->v.text.text)); return false;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE:
                return node->v.element.tag != GUMBO_TAG_SCRIPT && node->v.element.tag != GUMBO_TAG_STYLE;
            default: return false;  // comments and the document node carry no text
        }
    });
    return joined;
}

// Every node, string and vector of one parse comes from this arena and goes with it at once:
// faster than a malloc per node, and no recursive tree teardown that deep markup could overflow.
class HtmlDocument::Arena {
public:
    void* allocate(std::size_t size) {
        // Rounds up to a multiple of the alignment, so the next block starts aligned too: with an
        // alignment of 16, 20 bytes become 32.
        size = (size + alignment - 1) & ~(alignment - 1);
        // Requests above 256 KiB get a chunk of their own. current_ and used_ stay as they are, so
        // the shared chunk goes on filling.
        if (size > chunk_size / 4) {
            return chunks_.emplace_back(std::make_unique<std::byte[]>(size)).get();
        }
        // If the very first request was a large one, chunks_ is not empty but current_ is still
        // null, hence the separate test.
        if (chunks_.empty() || used_ + size > chunk_size || current_ == nullptr) {
            current_ = chunks_.emplace_back(std::make_unique<std::byte[]>(chunk_size)).get();
            used_ = 0;
        }
        void* block = current_ + used_;
        used_ += size;
        return block;
    }

private:
    static constexpr std::size_t alignment = alignof(std::max_align_t);
    static constexpr std::size_t chunk_size = std::size_t{1} << 20;
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::byte* current_ = nullptr;
    std::size_t used_ = 0;
};

namespace {
void* arena_allocate(void* arena, std::size_t size) {
    return static_cast<HtmlDocument::Arena*>(arena)->allocate(size);
}
// Does nothing on purpose: a block that gumbo gives back stays in the arena until the document
// goes.
void arena_release(void* /*arena*/, void* /*block*/) {}
}  // namespace

HtmlDocument::HtmlDocument(std::string_view html) : arena_(std::make_unique<Arena>()) {
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = arena_allocate;
    options.deallocator = arena_release;
    options.userdata = arena_.get();
    options.max_errors = 0;  // parse errors are of no use here; don't spend memory on them
    output_ = gumbo_parse_with_options(&options, html.data(), html.size());
    if (output_ == nullptr) {
        throw std::runtime_error("The HTML parser could not read the page");
    }
}

// Defaulted here, where Arena is a complete type, as unique_ptr needs for deletion. A move hands
// over the heap-held arena without moving its blocks, so node addresses stay the same.
HtmlDocument::~HtmlDocument() = default;
HtmlDocument::HtmlDocument(HtmlDocument&&) noexcept = default;
HtmlDocument& HtmlDocument::operator=(HtmlDocument&&) noexcept = default;

Element HtmlDocument::root() const {
    // gumbo's root is the html element rather than the document node, so it meets the precondition
    // of children_of.
    return Element(output_->root);
}

}  // namespace corvane
