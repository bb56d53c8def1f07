// A compile-time check that a record declares exactly the fields a list names, in its order: each
// field must start where the one before it ended (at the field's alignment, within the record's
// packing), and the record must end with the last. A field left out, added or moved fails it.
#pragma once

#include <cstddef>
#include <type_traits>

class FieldChain {
public:
    constexpr explicit FieldChain(std::size_t packing) : packing_(packing) {}

    template <typename Field>
    constexpr FieldChain Then(std::size_t offset) const
    {
        FieldChain next = *this;
        const std::size_t align = Align(alignof(std::remove_all_extents_t<Field>));
        next.inOrder_ = inOrder_ && offset == RoundUp(end_, align);
        next.end_ = offset + sizeof(Field);
        next.alignment_ = align > alignment_ ? align : alignment_;
        return next;
    }

    constexpr bool Holds(std::size_t recordSize) const { return inOrder_ && RoundUp(end_, alignment_) == recordSize; }

private:
    constexpr std::size_t Align(std::size_t natural) const { return natural < packing_ ? natural : packing_; }
    static constexpr std::size_t RoundUp(std::size_t at, std::size_t align) { return (at + align - 1) / align * align; }

    std::size_t packing_;
    std::size_t end_ = 0;
    std::size_t alignment_ = 1;
    bool inOrder_ = true;
};

// Whether `Record`, packed to `packing`, holds what `steps(chain)` steps the chain through.
template <typename Record, typename Steps>
constexpr bool HoldsFields(std::size_t packing, Steps steps)
{
    FieldChain chain(packing);
    steps(chain);
    return chain.Holds(sizeof(Record));
}

// One step of the chain for `member` of `Record`.
#define QVTX_CHAIN_FIELD(chain, Record, member) \
    chain = chain.Then<decltype(Record::member)>(offsetof(Record, member));
