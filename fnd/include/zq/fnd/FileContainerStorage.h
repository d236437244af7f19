#pragma once
// A container file (one file or a set of part files) opened as one storage, with the lookups of its
// items by name or id and the resolution of a "<" sub-path to an item. Container files come from
// outside: every length read from one is checked against the container's size before it is used.

#include "zq/fnd/FileContainerParser.h"
#include "zq/fnd/FileName.h"
#include "zq/fnd/FileStorage.h"
#include "zq/fnd/MultiPartStorage.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ZQ::FND {

class FileTypeDescr;

class FileContainerStorage : public MultiPartStorage<FileStorage>, public FileContainerParser {
public:
    static constexpr unsigned kAnyVersion = static_cast<unsigned>(-1);

    FileContainerStorage();
    ~FileContainerStorage() override;

    // Open while it has a base name.
    bool isOpen() const override;
    bool openPart(int i) override;
    void close() override;
    void flush() override;
    bool getPartIndexForPosition(int64_t position, int64_t& partIndex, int64_t& partStart) override;
    // The size of the part's file on disk, whether the part is open or not.
    int64_t getPartSize(int i) override;

    // flag has no effect; maxPartSize limits the parts when writing.
    virtual bool open(const FileName& name, eAccessMode access, bool flag, int64_t maxPartSize);
    // read and write in pieces of at most 0xFFFFFFFF bytes, stopping after a short piece.
    virtual uint64_t read64(void* buffer, uint64_t length);
    virtual uint64_t write64(const void* data, uint64_t length);
    // Part 0 is the container's own file name; part i >= 1 is base name + ".part" + i.
    virtual std::string getPartName(int i) const;
    bool getAvailableContentTocs() override;
    bool getContentInfoOfItem(const std::string& name, unsigned version, tContentParseInfo& info) override;
    bool getContentInfoOfItem(unsigned id, unsigned version, tContentParseInfo& info) override;
    bool getContentRangeOfItem(const std::string& name, unsigned version, FileContentRange& range) override;
    bool getContentRangeOfItem(unsigned id, unsigned version, FileContentRange& range) override;
    virtual bool getContentRangeOfContentInfo(const tContentParseInfo& info, FileContentRange& range);

    // Resolves a sub-path ("<name", "<<id>") below the root; version -1 means the highest.
    bool openContentFromSubpath(const std::string& subpath, unsigned version);
    bool getAvailableTocsFromRange(std::vector<tTocTableInfo>& tables, const FileContentRange& range);
    bool queryMetaHeaders();
    // Whether every table lies inside the container's parts.
    bool queryDataIntegrity();
    // Rewrites the name headers (with name when it is not empty) and the part header; value -1 keeps
    // the part header value read before. Only with write access; otherwise true at once.
    bool updateMetadata(unsigned value, const std::string& name);

    void setRootFilePath(const std::string& full);
    std::string getPartFilePath(int i) const;
    void setLockingMode(eLockingMode locking) { m_lockingMode = locking; }

    const std::string& getCurrentSubpath() const { return m_currentSubpath; }
    const std::string& getContainerName() const { return m_containerName; }
    uint32_t getPartHeaderValue() const { return m_partHeaderValue; }
    uint32_t getHeaderFlags() const { return m_headerFlags; }
    int64_t getSizeAtOpen() const { return m_sizeAtOpen; }
    const std::vector<FileContainer::tMetaHeader>& getMetaHeaders() const { return m_metaHeaders; }

private:
    struct ItemQuery;

    bool fail(const std::string& text);
    bool openFailed(const std::string& text);
    bool findItem(const ItemQuery& query, unsigned version, tContentParseInfo& info);
    // 1 found, 0 not in this table, -1 failed.
    int findInTable(const tTocTableInfo& table, const ItemQuery& query, unsigned version,
                    tContentParseInfo& info);
    int findInTableById(const tTocTableInfo& table, const ItemQuery& query, unsigned version,
                        tContentParseInfo& info);
    bool walkTables(std::vector<tTocTableInfo>& tables, const FileContentRange& range);
    size_t readAt(uint64_t position, void* buffer, size_t length);
    void restorePosition(int64_t position);
    // Writes a new part header at position; header receives it.
    bool writePartHeader(uint32_t value, uint64_t position, FileContainer::tMetaHeader& header);

    uint32_t m_entryKind = 0;
    std::string m_folder;
    std::string m_baseName;
    std::string m_extension;
    std::string m_currentSubpath;
    const FileTypeDescr* m_fileType = nullptr;
    uint32_t m_partHeaderValue = 0;
    std::string m_containerName;
    int64_t m_sizeAtOpen = 0;
    uint32_t m_headerFlags = 0;
    eLockingMode m_lockingMode = eNoLock;
    // Where each kept meta header was read, so that an update writes it back in its place.
    std::vector<uint64_t> m_metaHeaderPositions;
    // The POSIX path of each part file asked about, made once per open.
    std::map<int, std::string> m_partSystemPaths;
};

} // namespace ZQ::FND
