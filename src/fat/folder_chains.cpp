// Puts the clusters of folders without a chain back in order (see TFolderChains).
#include "fat/folder_chains.h"

#include <queue>

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_set>

namespace tw::fat {

namespace {

/// Directory clusters looked at past ones that cannot follow, before a folder gives up.
constexpr int MaxSkippedCandidates = 256;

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
    uint32_t Start = 0;
    uint32_t Tail = 0;
    bool operator>(const TGrowth& other) const {
        return std::tie(At, Start) > std::tie(other.At, other.Start);
    }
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

TFolderChains::TFolderChains(std::vector<TDirCluster> clusters) : m_Clusters(std::move(clusters)) {
    std::erase_if(m_Clusters, [](const TDirCluster& c) { return c.Kind == TDirClusterKind::None; });
    std::sort(m_Clusters.begin(), m_Clusters.end(),
              [](const TDirCluster& a, const TDirCluster& b) { return a.Cluster < b.Cluster; });
    m_Clusters.erase(std::unique(m_Clusters.begin(), m_Clusters.end(),
                                 [](const TDirCluster& a, const TDirCluster& b) {
                                     return a.Cluster == b.Cluster;
                                 }),
                     m_Clusters.end());

    // Cut names: a pair counts only when neither side could pair with anything else. The
    // rest of a deleted name may also start with its short entry, whose checksum went with
    // its first name byte: any cluster that starts with a deleted short entry could hold it.
    std::unordered_map<uint32_t, std::vector<uint32_t>> wanting;
    std::unordered_map<uint32_t, std::vector<uint32_t>> leading;
    bool deletedShortLeads = false;
    for (const TDirCluster& c : m_Clusters) {
        if (c.OpenName.Present) {
            wanting[NameKey(c.OpenName)].push_back(c.Cluster);
        }
        if (c.Kind == TDirClusterKind::Continuation && c.LeadName.Present) {
            leading[NameKey(c.LeadName)].push_back(c.Cluster);
        }
        deletedShortLeads |= c.Kind == TDirClusterKind::Continuation && c.StartsWithDeletedShort;
    }
    std::unordered_map<uint32_t, uint32_t> cutNext;
    std::unordered_map<uint32_t, uint32_t> cutPrevious;
    for (const auto& [key, froms] : wanting) {
        const auto to = leading.find(key);
        const bool deletedName = (key & 0xFF) == 0xFF;
        if (froms.size() == 1 && to != leading.end() && to->second.size() == 1 &&
            !(deletedName && deletedShortLeads) && froms[0] != to->second[0]) {
            cutNext[froms[0]] = to->second[0];
            cutPrevious[to->second[0]] = froms[0];
        }
    }

    // Subfolders: a continuation holding a subfolder belongs to the folder that the
    // subfolder's ".." names.
    std::unordered_map<uint32_t, uint32_t> owner;
    std::unordered_map<uint32_t, std::set<uint32_t>> owned;
    for (const TDirCluster& c : m_Clusters) {
        if (c.Kind != TDirClusterKind::Continuation || c.Subfolder == 0) {
            continue;
        }
        const TDirCluster* sub = Find(c.Subfolder);
        if (sub && sub->Kind == TDirClusterKind::FolderStart && sub->Parent != 0 &&
            sub->Parent != c.Cluster) {
            owner[c.Cluster] = sub->Parent;
            owned[sub->Parent].insert(c.Cluster);
        }
    }

    std::set<uint32_t> open;
    for (const TDirCluster& c : m_Clusters) {
        if (c.Kind == TDirClusterKind::Continuation) {
            open.insert(c.Cluster);
        }
    }
    auto take = [&](uint32_t cluster) { return open.erase(cluster) != 0; };
    std::priority_queue<TGrowth, std::vector<TGrowth>, std::greater<>> growing;

    // Follows the cut names from tail on; queues the folder where it must grow by allocation.
    auto extend = [&](uint32_t start, uint32_t tail) {
        for (size_t steps = 0; steps <= m_Clusters.size(); ++steps) {
            const TDirCluster* last = Find(tail);
            if (last == nullptr || last->Ends) {
                return;
            }
            const auto cut = cutNext.find(tail);
            if (cut != cutNext.end() && take(cut->second)) {
                Link(tail, cut->second, TLinkEvidence::CutName);
                tail = cut->second;
                continue;
            }
            growing.push({std::max<uint64_t>(tail, last->DataEnd) + 1, start, tail});
            return;
        }
    };
    // Whether candidate can follow tail in the folder that starts at start.
    auto fits = [&](uint32_t candidate, uint32_t start, const TDirCluster& tail) {
        const TDirCluster& next = *Find(candidate);
        if (cutPrevious.contains(candidate)) {
            return false;
        }
        if (const auto tie = owner.find(candidate); tie != owner.end() && tie->second != start) {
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
    auto firstFitting = [&](uint64_t from, uint32_t start, const TDirCluster& tail) -> uint32_t {
        int looked = 0;
        for (auto it =
                 open.lower_bound(static_cast<uint32_t>(std::min<uint64_t>(from, UINT32_MAX)));
             it != open.end() && looked < MaxSkippedCandidates; ++it, ++looked) {
            if (fits(*it, start, tail)) {
                return *it;
            }
        }
        return 0;
    };

    for (const TDirCluster& c : m_Clusters) {
        if (StartsFolder(c)) {
            extend(c.Cluster, c.Cluster);
        }
    }
    while (!growing.empty()) {
        const TGrowth growth = growing.top();
        growing.pop();
        const TDirCluster& tail = *Find(growth.Tail);
        uint32_t next = firstFitting(growth.At, growth.Start, tail);
        if (next == 0) {
            next = firstFitting(uint64_t{growth.Tail} + 1, growth.Start, tail);
        }
        if (next == 0) {
            if (const auto mine = owned.find(growth.Start); mine != owned.end()) {
                for (const uint32_t candidate : mine->second) {
                    if (open.contains(candidate) && fits(candidate, growth.Start, tail)) {
                        next = candidate;
                        break;
                    }
                }
            }
        }
        if (next == 0) {
            continue;
        }
        const auto tie = owner.find(next);
        take(next);
        Link(growth.Tail, next,
             tie != owner.end() ? TLinkEvidence::Subfolder : TLinkEvidence::Allocation);
        extend(growth.Start, next);
    }

    // What no folder start reached: runs of clusters tied by cut names, each from its first.
    auto startOrphan = [&](uint32_t first) {
        take(first);
        m_OrphanStarts.push_back(first);
        uint32_t tail = first;
        for (auto cut = cutNext.find(tail); cut != cutNext.end() && take(cut->second);
             cut = cutNext.find(tail)) {
            Link(tail, cut->second, TLinkEvidence::CutName);
            tail = cut->second;
        }
    };
    for (const TDirCluster& c : m_Clusters) {
        const auto previous = cutPrevious.find(c.Cluster);
        if (open.contains(c.Cluster) &&
            (previous == cutPrevious.end() || !open.contains(previous->second))) {
            startOrphan(c.Cluster);
        }
    }
    while (!open.empty()) { // runs that close on themselves
        startOrphan(*open.begin());
    }
}

const TDirCluster* TFolderChains::Find(uint32_t cluster) const {
    const auto it =
        std::lower_bound(m_Clusters.begin(), m_Clusters.end(), cluster,
                         [](const TDirCluster& c, uint32_t value) { return c.Cluster < value; });
    return it != m_Clusters.end() && it->Cluster == cluster ? &*it : nullptr;
}

bool TFolderChains::Knows(uint32_t cluster) const {
    return Find(cluster) != nullptr;
}

uint32_t TFolderChains::Next(uint32_t cluster) const {
    const auto it = m_Next.find(cluster);
    return it != m_Next.end() ? it->second : 0;
}

void TFolderChains::Link(uint32_t from, uint32_t to, TLinkEvidence evidence) {
    m_Next[from] = to;
    m_Links.push_back({from, to, evidence});
}

} // namespace tw::fat
