// Puts the clusters of folders without a chain back in order (see TFolderChains).
#include "fat/folder_chains.h"

#include <queue>

#include <algorithm>
#include <functional>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace tw::fat {

namespace {

/// Directory clusters looked at past ones that cannot follow, before a folder gives up.
constexpr int MaxSkippedCandidates = 256;

/// A cut name's checksum and next part: one of 65536 keys.
constexpr size_t NameKeys = size_t{1} << 16;

uint32_t NameKey(const TNameSplit& split) {
    return uint32_t{split.Checksum} << 8 | split.Part;
}

bool StartsFolder(const TDirCluster& cluster) {
    return cluster.Kind == TDirClusterKind::FolderStart ||
           cluster.Kind == TDirClusterKind::RootStart;
}

/// A folder waiting to grow, at the place where the volume would have given it a cluster.
struct TGrowth {
    uint64_t At = 0;
    /// The folder's first cluster.
    uint32_t Start = 0;
    /// The index of its last record so far.
    uint32_t Tail = 0;
    bool operator>(const TGrowth& other) const {
        return std::tie(At, Start) > std::tie(other.At, other.Start);
    }
};

/// The continuation records no folder has taken yet, by index. Each index leads to the first
/// open one at or after it, and the ways walked are shortened on the way, so that passing
/// over taken records costs next to nothing however many of them there are.
class TOpenRecords {
public:
    explicit TOpenRecords(const std::vector<TDirCluster>& clusters) : m_Next(clusters.size() + 1) {
        for (size_t i = 0; i < clusters.size(); ++i) {
            m_Next[i] = static_cast<uint32_t>(
                clusters[i].Kind == TDirClusterKind::Continuation ? i : i + 1);
        }
        m_Next.back() = static_cast<uint32_t>(clusters.size());
    }
    /// The first open index from i on; End() when there is none.
    size_t From(size_t i) {
        size_t root = i;
        while (m_Next[root] != root) {
            root = m_Next[root];
        }
        while (m_Next[i] != root) {
            const size_t next = m_Next[i];
            m_Next[i] = static_cast<uint32_t>(root);
            i = next;
        }
        return root;
    }
    [[nodiscard]] size_t End() const { return m_Next.size() - 1; }
    bool IsOpen(size_t i) { return i < End() && From(i) == i; }
    /// Takes the record; false when it was not open.
    bool Take(size_t i) {
        if (!IsOpen(i)) {
            return false;
        }
        m_Next[i] = static_cast<uint32_t>(i + 1);
        return true;
    }

private:
    std::vector<uint32_t> m_Next;
};

} // namespace

std::string EvidenceText(TLinkEvidence evidence) {
    switch (evidence) {
    case TLinkEvidence::CutName:
        return "cut name";
    case TLinkEvidence::Subfolder:
        return "subfolder's ..";
    case TLinkEvidence::Allocation:
        break;
    }
    return "allocation order";
}

TFolderChains::TFolderChains(std::vector<TDirCluster> clusters) {
    std::erase_if(clusters, [](const TDirCluster& c) { return c.Kind == TDirClusterKind::None; });
    std::sort(clusters.begin(), clusters.end(),
              [](const TDirCluster& a, const TDirCluster& b) { return a.Cluster < b.Cluster; });
    clusters.erase(std::unique(clusters.begin(), clusters.end(),
                               [](const TDirCluster& a, const TDirCluster& b) {
                                   return a.Cluster == b.Cluster;
                               }),
                   clusters.end());
    const size_t n = clusters.size();
    m_Clusters.reserve(n);
    for (const TDirCluster& c : clusters) {
        m_Clusters.push_back({c.Cluster, 0, c.Kind, TLinkEvidence::Allocation});
    }

    // Cut names: a pair counts only when neither side could pair with anything else. Each
    // key keeps how many clusters want it and lead with it, and the last of each. The rest
    // of a deleted name may also start with its short entry, whose checksum went with its
    // first name byte: any cluster that starts with a deleted short entry could hold it.
    struct TSide {
        uint32_t Count = 0;
        uint32_t Index = 0;
    };
    std::vector<TSide> wanting(NameKeys);
    std::vector<TSide> leading(NameKeys);
    bool deletedShortLeads = false;
    for (size_t i = 0; i < n; ++i) {
        const TDirCluster& c = clusters[i];
        if (c.OpenName.Present) {
            TSide& side = wanting[NameKey(c.OpenName)];
            ++side.Count;
            side.Index = static_cast<uint32_t>(i);
        }
        if (c.Kind == TDirClusterKind::Continuation && c.LeadName.Present) {
            TSide& side = leading[NameKey(c.LeadName)];
            ++side.Count;
            side.Index = static_cast<uint32_t>(i);
        }
        deletedShortLeads |= c.Kind == TDirClusterKind::Continuation && c.StartsWithDeletedShort;
    }
    // At most one pair a key: these maps stay small whatever the volume holds.
    std::unordered_map<uint32_t, uint32_t> cutNext;
    std::unordered_map<uint32_t, uint32_t> cutPrevious;
    for (size_t key = 0; key < NameKeys; ++key) {
        const TSide& from = wanting[key];
        const TSide& to = leading[key];
        const bool deletedName = (key & 0xFF) == 0xFF;
        if (from.Count == 1 && to.Count == 1 && from.Index != to.Index &&
            !(deletedName && deletedShortLeads)) {
            cutNext[from.Index] = to.Index;
            cutPrevious[to.Index] = from.Index;
        }
    }
    wanting = {};
    leading = {};

    // Subfolders: a continuation holding a subfolder belongs to the folder that the
    // subfolder's ".." names. Both lists are sorted: by continuation, and by owner.
    std::vector<std::pair<uint32_t, uint32_t>> ownerOf; // continuation index, owner cluster
    std::vector<std::pair<uint32_t, uint32_t>> owned;   // owner cluster, continuation index
    for (size_t i = 0; i < n; ++i) {
        const TDirCluster& c = clusters[i];
        if (c.Kind != TDirClusterKind::Continuation || c.Subfolder == 0) {
            continue;
        }
        const size_t sub = IndexOf(c.Subfolder);
        if (sub < n && clusters[sub].Kind == TDirClusterKind::FolderStart &&
            clusters[sub].Parent != 0 && clusters[sub].Parent != c.Cluster) {
            ownerOf.emplace_back(static_cast<uint32_t>(i), clusters[sub].Parent);
            owned.emplace_back(clusters[sub].Parent, static_cast<uint32_t>(i));
        }
    }
    std::sort(owned.begin(), owned.end());
    const auto owner = [&](size_t index) -> const uint32_t* {
        const auto it =
            std::lower_bound(ownerOf.begin(), ownerOf.end(),
                             std::pair<uint32_t, uint32_t>{static_cast<uint32_t>(index), 0});
        return it != ownerOf.end() && it->first == index ? &it->second : nullptr;
    };

    TOpenRecords open(clusters);
    std::priority_queue<TGrowth, std::vector<TGrowth>, std::greater<>> growing;

    // Follows the cut names from tail on; queues the folder where it must grow by allocation.
    auto extend = [&](uint32_t start, size_t tail) {
        for (size_t steps = 0; steps <= n; ++steps) {
            const TDirCluster& last = clusters[tail];
            if (last.Ends) {
                return;
            }
            const auto cut = cutNext.find(static_cast<uint32_t>(tail));
            if (cut != cutNext.end() && open.Take(cut->second)) {
                Link(tail, cut->second, TLinkEvidence::CutName);
                tail = cut->second;
                continue;
            }
            growing.push({std::max<uint64_t>(last.Cluster, last.DataEnd) + 1, start,
                          static_cast<uint32_t>(tail)});
            return;
        }
    };
    // Whether candidate can follow tail in the folder that starts at start.
    auto fits = [&](size_t candidate, uint32_t start, const TDirCluster& tail) {
        const TDirCluster& next = clusters[candidate];
        if (cutPrevious.contains(static_cast<uint32_t>(candidate))) {
            return false;
        }
        if (const uint32_t* tie = owner(candidate); tie != nullptr && *tie != start) {
            return false;
        }
        if (!tail.OpenName.Present) {
            return !next.StartsMidName;
        }
        // A cut name goes on with its next part, or with a deleted short entry after a
        // deleted run.
        return next.LeadName == tail.OpenName ||
               (tail.OpenName.Part == 0xFF && next.StartsWithDeletedShort);
    };
    auto firstFitting = [&](uint64_t from, uint32_t start, const TDirCluster& tail) -> size_t {
        const auto lower = std::lower_bound(
            clusters.begin(), clusters.end(), from,
            [](const TDirCluster& c, uint64_t value) { return c.Cluster < value; });
        int looked = 0;
        for (size_t i = open.From(static_cast<size_t>(lower - clusters.begin()));
             i < n && looked < MaxSkippedCandidates; i = open.From(i + 1), ++looked) {
            if (fits(i, start, tail)) {
                return i;
            }
        }
        return n;
    };
    auto grow = [&] {
        while (!growing.empty()) {
            const TGrowth growth = growing.top();
            growing.pop();
            const TDirCluster& tail = clusters[growth.Tail];
            size_t next = firstFitting(growth.At, growth.Start, tail);
            if (next == n) {
                next = firstFitting(uint64_t{tail.Cluster} + 1, growth.Start, tail);
            }
            if (next == n) {
                for (auto mine = std::lower_bound(owned.begin(), owned.end(),
                                                  std::pair<uint32_t, uint32_t>{growth.Start, 0});
                     mine != owned.end() && mine->first == growth.Start; ++mine) {
                    if (open.IsOpen(mine->second) && fits(mine->second, growth.Start, tail)) {
                        next = mine->second;
                        break;
                    }
                }
            }
            if (next == n) {
                continue;
            }
            open.Take(next);
            Link(growth.Tail, next,
                 owner(next) != nullptr ? TLinkEvidence::Subfolder : TLinkEvidence::Allocation);
            extend(growth.Start, next);
        }
    };

    for (size_t i = 0; i < n; ++i) {
        if (StartsFolder(clusters[i])) {
            extend(clusters[i].Cluster, i);
        }
    }
    grow();

    // What no folder start reached: the later part of a folder whose start is gone, from its
    // first cluster (the one no cut name leads to) on. It goes on as a folder does.
    auto startOrphan = [&](size_t first) {
        open.Take(first);
        m_OrphanStarts.push_back(clusters[first].Cluster);
        extend(clusters[first].Cluster, first);
        grow();
    };
    for (size_t i = 0; i < n; ++i) {
        const auto previous = cutPrevious.find(static_cast<uint32_t>(i));
        if (open.IsOpen(i) && (previous == cutPrevious.end() || !open.IsOpen(previous->second))) {
            startOrphan(i);
        }
    }
    for (size_t i = open.From(0); i < n; i = open.From(0)) { // runs that close on themselves
        startOrphan(i);
    }
}

size_t TFolderChains::IndexOf(uint32_t cluster) const {
    const auto it = std::lower_bound(
        m_Clusters.begin(), m_Clusters.end(), cluster,
        [](const TChainedCluster& c, uint32_t value) { return c.Cluster < value; });
    return it != m_Clusters.end() && it->Cluster == cluster
               ? static_cast<size_t>(it - m_Clusters.begin())
               : m_Clusters.size();
}

bool TFolderChains::Knows(uint32_t cluster) const {
    return IndexOf(cluster) < m_Clusters.size();
}

uint32_t TFolderChains::Next(uint32_t cluster) const {
    const size_t i = IndexOf(cluster);
    return i < m_Clusters.size() ? m_Clusters[i].Next : 0;
}

std::vector<TFolderLink> TFolderChains::Links(size_t count) const {
    std::vector<TFolderLink> links;
    for (size_t i = 0; i < m_Clusters.size() && links.size() < count; ++i) {
        if (m_Clusters[i].Next != 0) {
            links.push_back({m_Clusters[i].Cluster, m_Clusters[i].Next, m_Clusters[i].Evidence});
        }
    }
    return links;
}

void TFolderChains::Link(size_t from, size_t to, TLinkEvidence evidence) {
    m_Clusters[from].Next = m_Clusters[to].Cluster;
    m_Clusters[from].Evidence = evidence;
    ++m_LinkCount;
}

} // namespace tw::fat
