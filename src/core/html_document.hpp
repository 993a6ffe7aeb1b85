// A parsed HTML document (gumbo behind a small RAII type) and plain views of its elements.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct GumboInternalNode;
struct GumboInternalOutput;

namespace corvane {

// A view of one element of an HtmlDocument; valid while the document lives.
class Element {
public:
    explicit Element(const GumboInternalNode* node) : node_(node) {}

    [[nodiscard]] std::string_view tag() const;
    [[nodiscard]] std::optional<std::string_view> attribute(std::string_view name) const;
    // True when one of the white-space separated class names is exactly `name`.
    [[nodiscard]] bool has_class(std::string_view name) const;

    // Every descendant element with this tag, at any depth, in document order.
    [[nodiscard]] std::vector<Element> descendants(std::string_view tag) const;
    // The first such descendant (in document order) for which `test` holds.
    template <typename Test>
    [[nodiscard]] std::optional<Element> first_descendant(std::string_view tag, Test test) const {
        return first_matching(tag, test);
    }
    [[nodiscard]] std::optional<Element> first_descendant(std::string_view tag) const;

    // The element's text: every text piece inside it (not comments, not script or style content),
    // each stripped of white space at both ends, empty pieces dropped, joined with nothing between.
    [[nodiscard]] std::string text() const;

private:
    [[nodiscard]] std::optional<Element> first_matching(std::string_view tag,
                                                        const std::function<bool(const Element&)>& test) const;

    const GumboInternalNode* node_;
};

class HtmlDocument {
public:
    // Parses leniently, as browsers do; never fails on malformed markup.
    explicit HtmlDocument(std::string_view html);
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;
    HtmlDocument(HtmlDocument&&) noexcept;
    HtmlDocument& operator=(HtmlDocument&&) noexcept;

    [[nodiscard]] Element root() const;

    class Arena;

private:
    std::unique_ptr<Arena> arena_;
    GumboInternalOutput* output_ = nullptr;
};

}  // namespace corvane
