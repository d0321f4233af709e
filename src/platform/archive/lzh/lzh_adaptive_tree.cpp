#include "platform/archive/lzh/lzh_adaptive_tree.h"

#include <algorithm>

namespace lzh {

AdaptiveTree AdaptiveTree::Full(unsigned symbols) {
    AdaptiveTree tree;
    tree.nodes_ = 2 * symbols - 1;
    for (unsigned s = 0; s < symbols; ++s) {
        const unsigned place = 2 * symbols - 2 - s;
        tree.weight_[place] = 1;
        tree.content_[place] = static_cast<std::int16_t>(~s);
    }
    for (unsigned node = symbols - 1, second = tree.nodes_ - 1; node-- > 0; second -= 2) {
        tree.weight_[node] = static_cast<std::uint16_t>(tree.weight_[second] + tree.weight_[second - 1]);
        tree.content_[node] = static_cast<std::int16_t>(second - 1);
    }
    for (unsigned place = 0; place < tree.nodes_; ++place) tree.Link(place);
    tree.counted_ = symbols;
    return tree;
}

AdaptiveTree AdaptiveTree::Growing() {
    AdaptiveTree tree;
    tree.nodes_ = 1;
    tree.weight_[0] = 1;
    tree.content_[0] = ~0;
    tree.Link(0);
    return tree;
}

void AdaptiveTree::Link(unsigned place) {
    const int content = content_[place];
    if (content < 0) {
        leaf_[static_cast<unsigned>(~content)] = static_cast<std::uint16_t>(place);
    } else {
        const auto first = static_cast<unsigned>(content);
        parent_[first] = parent_[first + 1] = static_cast<std::uint16_t>(place);
    }
}

void AdaptiveTree::Swap(unsigned a, unsigned b) {
    std::swap(content_[a], content_[b]);
    Link(a);
    Link(b);
}

void AdaptiveTree::Count(unsigned symbol) {
    if (counted_ == RebuildAt) Rebuild();
    unsigned place = leaf_[symbol];
    while (place != 0) {
        unsigned first = place;
        while (first > 1 && weight_[first - 1] == weight_[place]) --first;
        if (first != place) Swap(place, first);
        ++weight_[first];
        place = parent_[first];
    }
    ++counted_;
}

void AdaptiveTree::Add(unsigned symbol) {
    const unsigned last = nodes_ - 1;
    const unsigned moved = last + 1;
    const unsigned added = last + 2;
    weight_[moved] = weight_[last];
    content_[moved] = content_[last];
    weight_[added] = 0;
    content_[added] = static_cast<std::int16_t>(~symbol);
    content_[last] = static_cast<std::int16_t>(moved);
    nodes_ += 2;
    Link(last);
    Link(moved);
    Link(added);
    Count(symbol);
}

void AdaptiveTree::Rebuild() {
    // Built lightest first, as a queue: index i here is place nodes_ - 1 - i.
    std::array<std::uint16_t, MaxNodes> weight{};
    std::array<std::int16_t, MaxNodes> content{};
    unsigned size = 0;
    for (unsigned place = nodes_; place-- > 0;) {
        if (content_[place] < 0) {
            weight[size] = static_cast<std::uint16_t>((weight_[place] + 1) / 2);
            content[size] = content_[place];
            ++size;
        }
    }
    for (unsigned lightest = 0; size < nodes_; lightest += 2, ++size) {
        const auto sum = static_cast<std::uint16_t>(weight[lightest] + weight[lightest + 1]);
        unsigned at = size;
        while (at > 0 && sum < weight[at - 1]) --at;
        std::copy_backward(weight.begin() + at, weight.begin() + size, weight.begin() + size + 1);
        std::copy_backward(content.begin() + at, content.begin() + size, content.begin() + size + 1);
        weight[at] = sum;
        content[at] = static_cast<std::int16_t>(lightest);
    }
    // The pair lightest, lightest + 1 becomes the places nodes_ - 2 - lightest and the next one.
    for (unsigned i = 0; i < nodes_; ++i) {
        const unsigned place = nodes_ - 1 - i;
        weight_[place] = weight[i];
        content_[place] = content[i] < 0
                              ? content[i]
                              : static_cast<std::int16_t>(nodes_ - 2 - static_cast<unsigned>(content[i]));
    }
    for (unsigned place = 0; place < nodes_; ++place) Link(place);
    counted_ = weight_[0];
}

}  // namespace lzh
