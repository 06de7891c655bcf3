/*
 * Tells whether a 64-bit ELF file is shorter than its own headers say, reading no more than the
 * ELF header and the program header table. An empty result means that no truncation was found,
 * which includes files that cannot be opened or are of another format; those are left for dlopen
 * to judge.
 */
#include "host/BinaryFile.h"

// ELF binaries only: elsewhere (Windows DLLs, Mach-O bundles) the loader is left to say what is wrong.
#if __has_include(<elf.h>)
#include <elf.h>
#define KINOVA_HOST_ELF 1
#endif

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace kinova::host {

std::string truncationReason(const std::string& path)
{
#if !defined(KINOVA_HOST_ELF)
    (void)path;
    return "";
#else
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (end < 0) return "";
    const uint64_t size = static_cast<uint64_t>(end);
    in.seekg(0);
    Elf64_Ehdr header{};
    const bool whole = static_cast<bool>(in.read(reinterpret_cast<char*>(&header), sizeof header));
    // The header starts zeroed, so bytes a short read did not fill compare as zero: a 20-byte
    // piece of an ELF64 file passes here and is reported below.
    if (size < SELFMAG || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return "";
    const std::string cut = "truncated plug-in binary: " + path + " is " + std::to_string(size) + " bytes, ";
    if (!whole) return cut + "shorter than its ELF header (an incomplete copy?)";
    if (header.e_phentsize != sizeof(Elf64_Phdr)) return "";
    // With e_phoff 64 and 10 entries of 56 bytes, the table ends at byte 624.
    const uint64_t tableEnd = header.e_phoff + uint64_t(header.e_phnum) * sizeof(Elf64_Phdr);
    if (tableEnd > size)
        return cut + "but its program headers end at byte " + std::to_string(tableEnd) + " (an incomplete copy?)";
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    in.seekg(static_cast<std::streamoff>(header.e_phoff));
    if (!in.read(reinterpret_cast<char*>(segments.data()),
                 static_cast<std::streamsize>(segments.size() * sizeof(Elf64_Phdr))))
        return "";
    // The furthest file byte a load segment uses; p_filesz counts, not p_memsz, as zero-filled
    // memory takes no room in the file.
    uint64_t needed = 0;
    for (const Elf64_Phdr& s : segments)
        if (s.p_type == PT_LOAD && s.p_offset + s.p_filesz > needed) needed = s.p_offset + s.p_filesz;
    if (needed > size) return cut + "but its load segments need " + std::to_string(needed) + " (an incomplete copy?)";
    return "";
#endif
}

}  // namespace kinova::host
