/*
 * Hands out a file's bytes, inflating them when the first two are the gzip magic. The first read()
 * settles the kind; from then on calls go to readRaw() or to inflateInto(), which draws its
 * compressed bytes through readRaw() too. The bytes taken for that decision go on through pending_
 * for a plain file and through input_ for a gzip one.
 */
#include "report/files/input_bytes.h"

#include <cerrno>
#include <cstring>

#include "report/files/report_error.h"

namespace tessivane::report {
namespace {

constexpr unsigned char kGzipMagic[] = {0x1F, 0x8B};
constexpr std::size_t kInputChunk = 1 << 18;
// Window bits for inflateInit2: the largest window, a gzip header and trailer.
constexpr int kGzipWindowBits = 15 + 16;

}  // namespace

bool beginsAsGzip(const char* bytes, std::size_t count) {
    return count >= sizeof kGzipMagic && std::memcmp(bytes, kGzipMagic, sizeof kGzipMagic) == 0;
}

InputBytes::InputBytes(std::FILE* file, std::string path, bool detect)
    : file_(file), path_(std::move(path)), detect_(detect) {}

InputBytes::~InputBytes() {
    // compressed_ is set only after inflateInit2 succeeded, so there is a stream to end.
    if (compressed_) inflateEnd(&stream_);
}

std::size_t InputBytes::readRaw(char* out, std::size_t count) {
    std::size_t got = 0;
    if (pendingAt_ < pending_.size()) {
        got = std::min(count, pending_.size() - pendingAt_);
        std::memcpy(out, pending_.data() + pendingAt_, got);
        pendingAt_ += got;
        if (got == count) return got;
    }
    // Once the end was met the file is not asked again, whatever count is wanted.
    if (rawEnd_) return got;
    errno = 0;
    const std::size_t more = std::fread(out + got, 1, count - got, file_);
    if (more < count - got) {
        // A short read is either an error or the end; only ferror tells which.
        if (std::ferror(file_))
            throw FileError("cannot read " + path_ + ": " +
                            (errno ? std::strerror(errno) : "read error"));
        rawEnd_ = true;
    }
    return got + more;
}

std::size_t InputBytes::read(char* out, std::size_t count) {
    if (detect_) {
        detect_ = false;
        char head[sizeof kGzipMagic];
        // A file of one byte or none gives a shorter pending_, which beginsAsGzip() turns down by
        // its count.
        pending_.assign(head, head + readRaw(head, sizeof head));
        if (beginsAsGzip(pending_.data(), pending_.size())) {
            if (inflateInit2(&stream_, kGzipWindowBits) != Z_OK)
                throw FileError("cannot read " + path_ + ": out of memory for gzip");
            compressed_ = true;
            inflating_ = true;
            input_.assign(pending_.begin(), pending_.end());
            // Without this, readRaw() would hand the two magic bytes to inflate a second time.
            pending_.clear();
            stream_.next_in = input_.data();
            stream_.avail_in = static_cast<uInt>(input_.size());
        }
    }
    return compressed_ ? inflateInto(out, count) : readRaw(out, count);
}

// Inflates member after member (a gzip file may hold several, one behind the
// other) until out is full or the file ends.
std::size_t InputBytes::inflateInto(char* out, std::size_t count) {
    stream_.next_out = reinterpret_cast<Bytef*>(out);
    stream_.avail_out = static_cast<uInt>(count);
    while (stream_.avail_out > 0) {
        if (stream_.avail_in == 0) {
            input_.resize(kInputChunk);
            const std::size_t got = readRaw(reinterpret_cast<char*>(input_.data()), kInputChunk);
            input_.resize(got);
            stream_.next_in = input_.data();
            stream_.avail_in = static_cast<uInt>(got);
            if (got == 0) {
                // The file may end between members, but not inside one.
                if (inflating_)
                    throw FileError("cannot read " + path_ + ": its gzip data ends early");
                break;
            }
        }
        if (!inflating_) {  // another member follows
            // Resets the inflate state but keeps next_in and avail_in, so the next member starts
            // at the input left over.
            inflateReset(&stream_);
            inflating_ = true;
        }
        const int result = inflate(&stream_, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            inflating_ = false;
        } else if (result != Z_OK) {
            throw FileError("cannot read " + path_ + ": its gzip data is damaged (" +
                            (stream_.msg ? stream_.msg : "zlib error " + std::to_string(result)) +
                            ")");
        }
    }
    // avail_out is the room still unfilled: with count 1000 and 200 left, 800 bytes were produced.
    return count - stream_.avail_out;
}

}  // namespace tessivane::report
