#include "Classes/engine/hash.h"

#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

HashStruct *hshItems = nullptr;
int nHashMask = 0;

namespace {

int nGeneration = 0;  // of the running search; 0 in a table cleared since

constexpr size_t HUGE_PAGE_BYTES = size_t(2) << 20;

// A word of an entry, accessed through a type that may alias the entry.
typedef uint64_t __attribute__((may_alias)) HashWord;

}  // namespace

HashStruct LoadHashEntry(const HashStruct &slot) {
  const HashWord *lpw = reinterpret_cast<const HashWord *>(&slot);
  uint64_t w[2] = {__atomic_load_n(lpw, __ATOMIC_RELAXED), __atomic_load_n(lpw + 1, __ATOMIC_RELAXED)};
  HashStruct hsh;
  std::memcpy(&hsh, w, sizeof(hsh));
  return hsh;
}

void StoreHashEntry(HashStruct &slot, const HashStruct &hsh) {
  uint64_t w[2];
  std::memcpy(w, &hsh, sizeof(w));
  HashWord *lpw = reinterpret_cast<HashWord *>(&slot);
  __atomic_store_n(lpw, w[0], __ATOMIC_RELAXED);
  __atomic_store_n(lpw + 1, w[1], __ATOMIC_RELAXED);
}

void NewHash(int nHashScale) {
  ENGINE_ASSERT_BOUND(6, nHashScale, 30);
  DelHash();
  size_t nBytes = size_t(1) << nHashScale;
  // Aligned to a cache line at least, so that a bucket's two entries share one line three times
  // in four. A table of whole huge pages is aligned to them and asks the kernel for them: every
  // probe lands on a random entry, and with small pages nearly every probe also misses the
  // address-translation cache.
  size_t nAlign = nBytes >= HUGE_PAGE_BYTES ? HUGE_PAGE_BYTES : 64;
  hshItems = static_cast<HashStruct *>(std::aligned_alloc(nAlign, nBytes));
  if (hshItems == nullptr) {
    std::fprintf(stderr, "hash table of %zu bytes cannot be allocated\n", nBytes);
    std::abort();
  }
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (nAlign == HUGE_PAGE_BYTES) {
    madvise(hshItems, nBytes, MADV_HUGEPAGE);  // only advice: small pages work as well
  }
#endif
  nHashMask = static_cast<int>(nBytes / sizeof(HashStruct)) - 1;
  ClearHash();
}

void DelHash() {
  std::free(hshItems);
  hshItems = nullptr;
  nHashMask = 0;
}

void ClearHash() {
  if (hshItems != nullptr) {
    std::memset(hshItems, 0, sizeof(HashStruct) * (size_t(nHashMask) + 1));
  }
  nGeneration = 0;
}

void NewHashGeneration() { nGeneration = nGeneration == 255 ? 1 : nGeneration + 1; }

int HashGeneration() { return nGeneration; }

// Takes an entry of an earlier search into the running one: its path-bound bounds held for the
// paths of that search only and are dropped, and with bBoundsToo the others as well.
void TakeIntoGeneration(HashStruct &hsh, bool bBoundsToo = false) {
  if (hsh.bUpperPath || bBoundsToo) {
    hsh.ucUpperDepth = 0;
    hsh.bUpperPath = 0;
    hsh.svlUpper = 0;
  }
  if (hsh.bLowerPath || bBoundsToo) {
    hsh.ucLowerDepth = 0;
    hsh.bLowerPath = 0;
    hsh.svlLower = 0;
  }
  hsh.ucGeneration = static_cast<uint32_t>(nGeneration);
}

void RecordHash(const PositionStruct &pos, int nFlag, int vl, int nDepth, int mv, bool bPath) {
  ENGINE_ASSERT_BOUND(1 - MATE_VALUE, vl, MATE_VALUE - 1);
  ENGINE_ASSERT(mv == 0 || pos.LegalMove(mv));
  if (vl > WIN_VALUE) {
    if (mv == 0 && vl <= BAN_VALUE) {
      return;
    }
    vl += pos.nDistance;
  } else if (vl < -WIN_VALUE) {
    if (mv == 0 && vl >= -BAN_VALUE) {
      return;
    }
    vl -= pos.nDistance;
  } else if (vl == pos.DrawValue() && mv == 0) {
    return;
  }
  nDepth = MIN(nDepth, HASH_MAX_DEPTH);

  int nMinDepth = 1024;
  int nMinLayer = 0;
  for (int i = 0; i < 2; i++) {
    HashStruct hsh = LoadHashEntry(HASH_ITEM(pos, i));
    if (HASH_POS_EQUAL(hsh, pos)) {
      if (static_cast<int>(hsh.ucGeneration) != nGeneration) {
        TakeIntoGeneration(hsh);
      }
      if ((nFlag & HASH_UPPER) != 0 && (hsh.ucUpperDepth <= nDepth || hsh.svlUpper >= vl)) {
        hsh.ucUpperDepth = static_cast<uint8_t>(nDepth);
        hsh.bUpperPath = bPath;
        hsh.svlUpper = static_cast<int16_t>(vl);
      }
      if ((nFlag & HASH_LOWER) != 0 && (hsh.ucLowerDepth <= nDepth || hsh.svlLower <= vl) &&
          (mv != 0 || hsh.wmv == 0)) {
        hsh.ucLowerDepth = static_cast<uint8_t>(nDepth);
        hsh.bLowerPath = bPath;
        hsh.svlLower = static_cast<int16_t>(vl);
      }
      if (mv != 0) {
        hsh.wmv = static_cast<uint16_t>(mv);
      }
      StoreHashEntry(HASH_ITEM(pos, i), hsh);
      return;
    }
    // Entries with an upper bound or a move outrank entries that have neither, and any entry of
    // the running search outranks every entry of an earlier one.
    int nHashDepth = MAX(hsh.ucUpperDepth == 0 ? 0 : hsh.ucUpperDepth + 256,
                         hsh.wmv == 0 ? hsh.ucLowerDepth : hsh.ucLowerDepth + 256);
    ENGINE_ASSERT(nHashDepth < 512);
    if (static_cast<int>(hsh.ucGeneration) == nGeneration) {
      nHashDepth += 512;
    }
    if (nHashDepth < nMinDepth) {
      nMinDepth = nHashDepth;
      nMinLayer = i;
    }
  }

  HashStruct hsh;
  hsh.dwLock0 = pos.zobr.dwLock0;
  hsh.dwLock1 = pos.zobr.dwLock1 & HASH_LOCK1_MASK;
  hsh.ucGeneration = static_cast<uint32_t>(nGeneration);
  hsh.wmv = static_cast<uint16_t>(mv);
  hsh.ucUpperDepth = hsh.ucLowerDepth = 0;
  hsh.bUpperPath = hsh.bLowerPath = 0;
  hsh.svlUpper = hsh.svlLower = 0;
  if ((nFlag & HASH_UPPER) != 0) {
    hsh.ucUpperDepth = static_cast<uint8_t>(nDepth);
    hsh.bUpperPath = bPath;
    hsh.svlUpper = static_cast<int16_t>(vl);
  }
  if ((nFlag & HASH_LOWER) != 0) {
    hsh.ucLowerDepth = static_cast<uint8_t>(nDepth);
    hsh.bLowerPath = bPath;
    hsh.svlLower = static_cast<int16_t>(vl);
  }
  StoreHashEntry(HASH_ITEM(pos, nMinLayer), hsh);
}

int ValueAdjust(const PositionStruct &pos, bool &bBanNode, bool &bMateNode, int vl) {
  bBanNode = bMateNode = false;
  if (vl > WIN_VALUE) {
    if (vl <= BAN_VALUE) {
      bBanNode = true;
      return vl;
    }
    bMateNode = true;
    return vl - pos.nDistance;
  }
  if (vl < -WIN_VALUE) {
    if (vl >= -BAN_VALUE) {
      bBanNode = true;
      return vl;
    }
    bMateNode = true;
    return vl + pos.nDistance;
  }
  if (vl == pos.DrawValue()) {
    bBanNode = true;
  }
  return vl;
}

bool MoveStable(PositionStruct &pos, int mv) {
  if (mv == 0) {
    return true;
  }
  ENGINE_ASSERT(pos.LegalMove(mv));
  if (pos.ucpcSquares[DST(mv)] != 0) {
    return true;
  }
  return !pos.MakeMove(mv);
}

bool PosStable(PositionStruct &pos, int mv) {
  ENGINE_ASSERT(mv != 0);
  int nMade = 0;
  bool bStable = true;
  while (!MoveStable(pos, mv)) {
    nMade++;
    if (pos.RepStatus(1) > 0) {
      bStable = false;
      break;
    }
    mv = 0;
    for (int i = 0; i < 2; i++) {
      const HashStruct hsh = LoadHashEntry(HASH_ITEM(pos, i));
      if (HASH_POS_EQUAL(hsh, pos)) {
        mv = hsh.wmv;
        break;
      }
    }
  }
  for (int i = 0; i < nMade; i++) {
    pos.UndoMakeMove();
  }
  return bStable;
}

int ProbeHash(PositionStruct &pos, int vlAlpha, int vlBeta, int nDepth, bool bNoNull, int &mv,
              bool *lpbPath, bool bEarlierBounds) {
  mv = 0;
  HashStruct hsh;  // one read of the entry; the checks below use the copy
  int nLayer = 0;
  for (; nLayer < 2; nLayer++) {
    hsh = LoadHashEntry(HASH_ITEM(pos, nLayer));
    if (HASH_POS_EQUAL(hsh, pos)) {
      break;
    }
  }
  if (nLayer == 2) {
    return -MATE_VALUE;
  }
  if (static_cast<int>(hsh.ucGeneration) != nGeneration) {
    // Found again by this search: it stays until entries of the earlier searches are gone.
    TakeIntoGeneration(hsh, !bEarlierBounds);
    StoreHashEntry(HASH_ITEM(pos, nLayer), hsh);
  }
  mv = hsh.wmv;
  ENGINE_ASSERT(mv == 0 || pos.LegalMove(mv));

  bool bBanNode, bMateNode;
  int vl;
  if (hsh.ucLowerDepth != 0) {
    vl = ValueAdjust(pos, bBanNode, bMateNode, hsh.svlLower);
    if (!bBanNode && !(hsh.wmv == 0 && bNoNull) && (hsh.ucLowerDepth >= nDepth || bMateNode) &&
        vl >= vlBeta) {
      ENGINE_ASSERT_BOUND(1 - MATE_VALUE, vl, MATE_VALUE - 1);
      if (hsh.wmv == 0 || PosStable(pos, hsh.wmv)) {
        if (lpbPath != nullptr) *lpbPath = hsh.bLowerPath;
        return vl;
      }
    }
  }
  if (hsh.ucUpperDepth == 0) {
    return -MATE_VALUE;
  }
  vl = ValueAdjust(pos, bBanNode, bMateNode, hsh.svlUpper);
  if (bBanNode || (hsh.ucUpperDepth < nDepth && !bMateNode) || vl > vlAlpha) {
    return -MATE_VALUE;
  }
  ENGINE_ASSERT_BOUND(1 - MATE_VALUE, vl, MATE_VALUE - 1);
  if (hsh.wmv == 0 || PosStable(pos, hsh.wmv)) {
    if (lpbPath != nullptr) *lpbPath = hsh.bUpperPath;
    return vl;
  }
  return -MATE_VALUE;
}
