/*
 * Packs a walk record into bytes and unpacks it again. A record is a four-byte length and a body
 * whose fields carry no names or tags, so Encoded and TakeRecord must handle them in the same
 * order. TakeRecord works on a buffer that may hold part of a record or several: it answers
 * nothing until the first is complete, then takes it off the front. A malformed body throws and
 * leaves the buffer as it was.
 */
#include "tools/explore/WalkRecord.h"

#include <stdexcept>
#include <string_view>

namespace explore {

namespace {

// Sizes and counts as four bytes, low byte first.
void PutCount(std::string& bytes, std::size_t count)
{
    // Only the low 32 bits are kept. 300 is 0x12C and goes out as 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((count >> shift) & 0xFF));
}

void PutText(std::string& bytes, const std::string& text)
{
    PutCount(bytes, text.size());
    bytes += text;
}

// The number of texts goes first, so the reader knows where the list ends; an empty list is four
// zero bytes.
template <typename Texts>
void PutTexts(std::string& bytes, const Texts& texts)
{
    PutCount(bytes, texts.size());
    for (const std::string& text : texts)
        PutText(bytes, text);
}

// Reads the fields of one record's body in the order they were put.
class Reader {
public:
    // Holds a view, not a copy: the bytes must stay unchanged for as long as the reader is used.
    explicit Reader(std::string_view body) : body_(body) {}

    std::size_t Count()
    {
        Need(4);
        std::size_t count = 0;
        // Through unsigned char first: where char is signed, a byte of 0x80 or more would
        // otherwise set all the bits above it.
        for (int i = 0; i < 4; ++i)
            count |= static_cast<std::size_t>(static_cast<unsigned char>(body_[at_ + i])) << (8 * i);
        at_ += 4;
        return count;
    }
    std::string Text()
    {
        const std::size_t size = Count();
        Need(size);
        std::string text(body_.substr(at_, size));
        at_ += size;
        return text;
    }
    bool AtEnd() const { return at_ == body_.size(); }

private:
    void Need(std::size_t size) const
    {
        // Compares with what is left; at_ never passes the end, so the subtraction cannot wrap.
        if (body_.size() - at_ < size)
            throw std::runtime_error("a fork walk record ends inside a field");
    }

    std::string_view body_;
    std::size_t at_ = 0;
};

// No sequence is text of this kind; an index one past the events is none.
constexpr std::size_t NoEvent = 0xFFFFFFFF;

}  // namespace

std::string Encoded(const WalkRecord& record)
{
    std::string body;
    // The kind and the allowed outcomes go as their enum values, so both ends must number them
    // alike.
    PutCount(body, static_cast<std::size_t>(record.kind));
    // The sequence as the command line gives it, so the record does not
    // depend on how the events are numbered.
    PutText(body, SequenceText(record.sequence));
    PutCount(body, record.outcome.led ? 1 : 0);
    PutCount(body, record.outcome.notApplicableAt.value_or(NoEvent));
    PutTexts(body, record.outcome.violations);
    PutCount(body, record.outcome.allowed.size());
    for (const AllowedOutcome allowed : record.outcome.allowed)
        PutCount(body, static_cast<std::size_t>(allowed));
    PutTexts(body, record.outcome.traceTail);
    PutText(body, record.lostHow);

    std::string bytes;
    // The length covers the body alone; the record takes four bytes more.
    PutCount(bytes, body.size());
    return bytes + body;
}

std::optional<WalkRecord> TakeRecord(std::string& bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    const std::size_t size = Reader(std::string_view(bytes).substr(0, 4)).Count();
    // The body has not all come in yet: nothing is taken, and the caller can try again with more
    // bytes.
    if (bytes.size() - 4 < size)
        return std::nullopt;
    // Confined to this record's body, so a wrong size inside it throws instead of reading into the
    // next record.
    Reader reader(std::string_view(bytes).substr(4, size));

    WalkRecord record;
    const std::size_t kind = reader.Count();
    // Lost is the last kind; one added behind it must take its place in this test.
    if (kind > static_cast<std::size_t>(WalkRecord::Kind::Lost))
        throw std::runtime_error("a fork walk record of no known kind");
    record.kind = static_cast<WalkRecord::Kind>(kind);
    const std::string text = reader.Text();
    const auto sequence = ParseSequence(text);
    if (!sequence)
        throw std::runtime_error("a fork walk record names no sequence: " + text);
    record.sequence = *sequence;
    record.outcome.led = reader.Count() != 0;
    if (const std::size_t at = reader.Count(); at != NoEvent)
        record.outcome.notApplicableAt = at;
    for (std::size_t count = reader.Count(); count > 0; --count)
        record.outcome.violations.push_back(reader.Text());
    for (std::size_t count = reader.Count(); count > 0; --count) {
        const std::size_t allowed = reader.Count();
        // Checked before the cast, so no value outside the table gets into the set.
        if (allowed >= AllowedOutcomes.size())
            throw std::runtime_error("a fork walk record names no known allowed outcome");
        record.outcome.allowed.insert(static_cast<AllowedOutcome>(allowed));
    }
    for (std::size_t count = reader.Count(); count > 0; --count)
        record.outcome.traceTail.push_back(reader.Text());
    record.lostHow = reader.Text();
    // Bytes left over mean that writer and reader disagree about the fields.
    if (!reader.AtEnd())
        throw std::runtime_error("a fork walk record runs on past its fields");
    // Last, because the reader's view points into these bytes; the record holds copies by now.
    bytes.erase(0, 4 + size);
    return record;
}

}  // namespace explore
