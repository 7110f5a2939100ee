#pragma once

#include "fat/directory_clusters.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tw::fat {

/// What tied one cluster of a folder to the next.
enum class TLinkEvidence : uint8_t {
    /// A long name runs over the first cluster's end and goes on at the second's start, with
    /// the same checksum and the next part number.
    CutName,
    /// The cluster the folder grew into next: the first directory cluster after the data of
    /// the entries written before it (the volume allocates upward from where it last did).
    Allocation,
    /// The second cluster holds a subfolder whose ".." names the folder.
    Subfolder,
};

struct TFolderLink {
    uint32_t From = 0;
    uint32_t To = 0;
    TLinkEvidence Evidence = TLinkEvidence::Allocation;
};

/// What the chains keep of one directory cluster once they are made.
struct TChainedCluster {
    uint32_t Cluster = 0;
    /// The cluster its folder goes on at; 0 at its end or where nothing ties one on.
    uint32_t Next = 0;
    TDirClusterKind Kind = TDirClusterKind::None;
    /// What tied Next on.
    TLinkEvidence Evidence = TLinkEvidence::Allocation;
};

/// "cut name", "allocation order" or "subfolder's ..".
std::string EvidenceText(TLinkEvidence evidence);

/// The clusters of folders whose chains are gone (deleted, lost, or on a volume whose FAT was
/// wiped), put back in order by what their records tell.
///
/// The rule, strongest evidence first:
/// 1. A long name cut by a cluster's end ties that cluster to the one cluster that starts
///    with the rest of the name (same checksum, the next part number), when both are unique.
///    The rest of a deleted name may start with its short entry, which shows no checksum: a
///    deleted name ties only where no cluster starts with a deleted short entry.
/// 2. Every other folder grows in allocation order. Folders are extended in the order in
///    which the volume reached the place where each would have grown: just after its last
///    cluster or the data of its entries, whichever lies higher. Each takes the first
///    directory cluster from there on that no cut name claims, that fits a cut name of its
///    own last cluster (or else does not start inside a long name), and whose subfolders do
///    not name another folder; failing that, the first such cluster after its last one, or
///    one whose subfolders name it.
/// 3. A folder ends at the cluster that holds its end marker, or where nothing is left.
/// Continuation clusters that no folder start reaches start folders of their own, each the
/// later part of a folder whose start is gone, which grow by the same rules.
///
/// Every cluster of a volume may read as a folder's: the chains are made in n log n from the
/// records of the directory clusters, with a few bytes more for each and no node of a map or
/// set, and keep 12 bytes for each.
class TFolderChains {
public:
    explicit TFolderChains(std::vector<TDirCluster> clusters);

    /// The scan judged this cluster a directory cluster: the answer of Next is final for it.
    [[nodiscard]] bool Knows(uint32_t cluster) const;
    /// The folder's next cluster after cluster; 0 at its end or where nothing ties one on.
    [[nodiscard]] uint32_t Next(uint32_t cluster) const;
    /// The judged clusters, by cluster number.
    [[nodiscard]] const std::vector<TChainedCluster>& Clusters() const { return m_Clusters; }
    /// How many links were made.
    [[nodiscard]] size_t LinkCount() const { return m_LinkCount; }
    /// The first count links, by the cluster they leave.
    [[nodiscard]] std::vector<TFolderLink> Links(size_t count = SIZE_MAX) const;
    /// Continuation clusters that no folder start reaches, each the first of its run: the
    /// later clusters of folders whose start is gone.
    [[nodiscard]] const std::vector<uint32_t>& OrphanStarts() const { return m_OrphanStarts; }

private:
    /// The index of cluster in m_Clusters; m_Clusters.size() when it is not there.
    [[nodiscard]] size_t IndexOf(uint32_t cluster) const;
    void Link(size_t from, size_t to, TLinkEvidence evidence);

    std::vector<TChainedCluster> m_Clusters;
    size_t m_LinkCount = 0;
    std::vector<uint32_t> m_OrphanStarts;
};

} // namespace tw::fat
