// k2_list.h: the utility library's containers: the iteration interface, a doubly linked list,
// a hash keyed by k2_string, the string hash with its one-line text form, and a byte key.
#ifndef TOOLKIT_K2_LIST_H
#define TOOLKIT_K2_LIST_H

#include <cstdint>
#include <cstdlib>

#include "Toolkit/k2_string.h"
#include "ToolkitExport.h"

/// Iteration through a cursor the container holds itself: iterating changes
/// the container's state, so one container serves one walk at a time and is
/// used by one thread at a time, also for reading.
template <typename T>
class TOOLKIT_EXPORT k2_base {
 public:
  virtual ~k2_base() = default;
  virtual int clear() = 0;
  virtual int iter_begin() = 0;
  virtual int iter_end() = 0;
  virtual int iter_next() = 0;
  virtual int iter_prev() = 0;
  virtual T* iter_data() = 0;
  virtual bool iter_valid() = 0;
};

/// A doubly linked list owning copies of its elements (for pointer elements,
/// only the pointers). Copying another list leaves that list's cursor alone.
template <typename T>
class TOOLKIT_EXPORT k2_list : public k2_base<T> {
 public:
  struct k2_list_node {
    T value;  // first, so that the node's address is the element's
    k2_list_node* next;
    k2_list_node* prev;
  };

  k2_list() : head(nullptr), tail(nullptr), cursor(nullptr), count(0) {}
  k2_list(const k2_list& other) : k2_list() { copy(other); }
  k2_list& operator=(const k2_list& other) {
    if (&other == this) return *this;
    return copy(other);
  }
  ~k2_list() override { remove_all(); }

  int clear() override {
    remove_all();
    return 0;
  }

  int append(const T& value) {
    auto* node = new k2_list_node{value, nullptr, tail};
    if (tail != nullptr) {
      tail->next = node;
    } else {
      head = node;
    }
    tail = node;
    ++count;
    return 0;
  }

  int prepend(const T& value) {
    auto* node = new k2_list_node{value, head, nullptr};
    if (head != nullptr) {
      head->prev = node;
    } else {
      tail = node;
    }
    head = node;
    ++count;
    return 0;
  }

  /// Removes the element under the cursor; the cursor moves to the one after it.
  void iter_remove() {
    if (cursor == nullptr) return;
    k2_list_node* node = cursor;
    cursor = node->next;
    (node->prev != nullptr ? node->prev->next : head) = node->next;
    (node->next != nullptr ? node->next->prev : tail) = node->prev;
    delete node;
    --count;
  }

  k2_list& copy(const k2_list& other) {
    if (&other == this) return *this;
    clear();
    for (const k2_list_node* n = other.head; n != nullptr; n = n->next) append(n->value);
    return *this;
  }

  int iter_begin() override {
    cursor = head;
    return cursor != nullptr ? 0 : -1;
  }
  int iter_end() override {
    cursor = tail;
    return cursor != nullptr ? 0 : -1;
  }
  int iter_next() override {
    if (cursor == nullptr) return -1;
    cursor = cursor->next;
    return 0;
  }
  int iter_prev() override {
    if (cursor == nullptr) return -1;
    cursor = cursor->prev;
    return 0;
  }
  T* iter_data() override { return cursor != nullptr ? &cursor->value : nullptr; }
  bool iter_valid() override { return cursor != nullptr; }

  int get_count() const { return count; }
  /// Calls `f` with every element in order without touching the cursor.
  template <typename F>
  void for_each(F f) const {
    for (const k2_list_node* n = head; n != nullptr; n = n->next) f(n->value);
  }

 private:
  void remove_all() {
    k2_list_node* n = head;
    while (n != nullptr) {
      k2_list_node* next = n->next;
      delete n;
      n = next;
    }
    head = tail = cursor = nullptr;
    count = 0;
  }

  k2_list_node* head;
  k2_list_node* tail;
  k2_list_node* cursor;
  int count;
};

/// Bucket function of a hash: stores the bucket of `key` among `n` in `*index`.
using k2_hash_function = int32_t (*)(int32_t n, const char* key, int32_t* index);

/// Chained hash from non-empty k2_string keys to copies of values. The key
/// list runs from the most recently added key to the oldest and is the
/// iteration order. A key already present keeps its first value. The table
/// doubles when the entries reach half the buckets; `add` answers -1 when
/// that allocation fails, leaving the table as it was.
template <typename T>
class TOOLKIT_EXPORT k2_hash : public k2_base<T> {
 public:
  class k2_hash_list {
   public:
    k2_hash_list(const T& v, const k2_string& k, uint32_t h, k2_hash_list* n)
        : value(v), key(k), hash(h), next(n) {}
    virtual ~k2_hash_list() = default;
    k2_hash_list(const k2_hash_list&) = delete;
    k2_hash_list& operator=(const k2_hash_list&) = delete;

    T value;
    k2_string key;
    // The key's whole djb2 value: growth places the entry by it without reading the key again, and
    // a look-up compares keys only where it matches.
    uint32_t hash;
    k2_hash_list* next;
  };

  k2_hash() : buckets(new_buckets(kInitialBuckets)), bucket_count(kInitialBuckets) {}
  /// The same entries with the same key order; `other`'s cursor is left alone.
  k2_hash(const k2_hash& other) : k2_hash() { assign(other); }
  k2_hash& operator=(const k2_hash& other) {
    if (&other != this) {
      clear();
      assign(other);
    }
    return *this;
  }
  ~k2_hash() override {
    delete_entries();
    std::free(buckets);
  }

  int add(const k2_string& key, const T& value) {
    if (key.length() == 0) return -1;
    // Growth comes first, also for a key that turns out to be present.
    if (entry_count >= bucket_count / 2 && grow() != 0) return -1;
    if (buckets == nullptr) return -1;
    const uint32_t h = djb2(key.c_str());
    k2_hash_list** chain = &buckets[h % static_cast<uint32_t>(bucket_count)];
    for (k2_hash_list* e = *chain; e != nullptr; e = e->next) {
      if (e->hash == h && e->key == key) return -1;
    }
    *chain = new k2_hash_list(value, key, h, *chain);
    keys.prepend(key);
    ++entry_count;
    return 0;
  }

  T* get(const k2_string& key) const {
    if (key.length() == 0 || buckets == nullptr) return nullptr;
    const uint32_t h = djb2(key.c_str());
    for (k2_hash_list* e = buckets[h % static_cast<uint32_t>(bucket_count)]; e != nullptr; e = e->next) {
      if (e->hash == h && e->key == key) return &e->value;
    }
    return nullptr;
  }

  int clear() override {
    delete_entries();
    std::free(buckets);
    buckets = new_buckets(kInitialBuckets);
    bucket_count = kInitialBuckets;
    return 0;
  }

  int iter_begin() override { return keys.iter_begin(); }
  int iter_end() override { return keys.iter_end(); }
  int iter_next() override { return keys.iter_next(); }
  int iter_prev() override { return keys.iter_prev(); }
  T* iter_data() override {
    k2_string* key = keys.iter_data();
    return key != nullptr ? get(*key) : nullptr;
  }
  bool iter_valid() override { return keys.iter_valid(); }
  /// The key under the cursor, null when off the keys.
  k2_string* iter_key() { return keys.iter_data(); }

  int32_t get_bucket_count() const { return bucket_count; }
  int32_t get_entry_count() const { return entry_count; }
  /// Calls `f(key, value)` for every entry in iteration order without touching the cursor.
  template <typename F>
  void for_each(F f) const {
    keys.for_each([&](const k2_string& key) { f(key, *get(key)); });
  }

  static int32_t hash_djb2(int32_t n, const char* key, int32_t* index) {
    *index = static_cast<int32_t>(djb2(key) % static_cast<uint32_t>(n));
    return 0;
  }

  static int32_t hash_pjw(int32_t n, const char* key, int32_t* index) {
    auto h = static_cast<uint32_t>(n);
    for (const char* p = key; *p != '\0'; ++p) {
      h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
      if (h != 0) h ^= 1U;
    }
    *index = static_cast<int32_t>(h % static_cast<uint32_t>(n));
    return 0;
  }

 private:
  static constexpr int32_t kInitialBuckets = 20;

  static k2_hash_list** new_buckets(int32_t n) {
    // NOLINTNEXTLINE(bugprone-sizeof-expression): an array of chain pointers
    return static_cast<k2_hash_list**>(std::calloc(static_cast<size_t>(n), sizeof(k2_hash_list*)));
  }

  // The table's bucket of a key is this modulo the bucket count (hash_djb2).
  static uint32_t djb2(const char* key) {
    uint32_t h = 5381;
    for (const char* p = key; *p != '\0'; ++p) {
      // Each byte counts as a signed char, as the bucket layout has always had it.
      h = h * 33U + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    }
    return h;
  }

  /// Doubles the buckets, moving every entry to the front of its new chain in
  /// the order of the old buckets.
  int grow() {
    const int32_t n = bucket_count * 2;
    k2_hash_list** fresh = new_buckets(n);
    if (fresh == nullptr) return -1;
    for (int32_t b = 0; buckets != nullptr && b < bucket_count; ++b) {
      k2_hash_list* e = buckets[b];
      while (e != nullptr) {
        k2_hash_list* next = e->next;
        const uint32_t index = e->hash % static_cast<uint32_t>(n);
        e->next = fresh[index];
        fresh[index] = e;
        e = next;
      }
    }
    std::free(buckets);
    buckets = fresh;
    bucket_count = n;
    return 0;
  }

  void delete_entries() {
    for (int32_t b = 0; buckets != nullptr && b < bucket_count; ++b) {
      k2_hash_list* e = buckets[b];
      while (e != nullptr) {
        k2_hash_list* next = e->next;
        delete e;
        e = next;
      }
      buckets[b] = nullptr;
    }
    keys.clear();
    entry_count = 0;
  }

  void assign(const k2_hash& other) {
    // Oldest key first, so that the copy's key list runs in the same order.
    k2_list<k2_string> oldest_first;
    other.keys.for_each([&](const k2_string& key) { oldest_first.prepend(key); });
    oldest_first.for_each([&](const k2_string& key) { add(key, *other.get(key)); });
  }

  k2_list<k2_string> keys;
  k2_hash_list** buckets;
  int32_t bucket_count;
  int32_t entry_count = 0;
};

/// A string-to-string hash that converts itself to and from one line of text:
/// per entry the Base64 of the key with its NUL, "%", the Base64 of the value
/// with its NUL, and "|".
class TOOLKIT_EXPORT k2_string_hash : public k2_hash<k2_string> {
 public:
  ~k2_string_hash() override;
  /// The text form, entries in iteration order; unset for an empty hash.
  k2_string to_string() const;
  /// Adds the entries of a text form to `hash` (not cleared first); 0 when the
  /// whole text was read, -1 otherwise with the entries read so far kept.
  static int from_string(k2_string_hash& hash, const k2_string& text);
};

/// A key made of arbitrary bytes, held in a copy of its own. Nothing reads
/// past the bytes held: a size beyond them is refused.
class TOOLKIT_EXPORT k2_bin_hash_key {
 public:
  k2_bin_hash_key();
  k2_bin_hash_key(const void* data, uint32_t size);
  k2_bin_hash_key(const k2_bin_hash_key& other);
  k2_bin_hash_key& operator=(const k2_bin_hash_key& other);
  virtual ~k2_bin_hash_key();

  k2_bin_hash_key& copy(const k2_bin_hash_key& other);
  /// Replaces the bytes by a copy of `size` bytes of `data`; -1 (key emptied)
  /// for null data with a size or when the copy cannot be made.
  int set_key_data(const void* data, uint32_t size);
  const void* get_key_data() const { return key_data; }
  uint32_t get_size() const { return size; }
  /// Records a shorter size; -1 and no change beyond the bytes held.
  int set_size(uint32_t size);
  bool operator==(const k2_bin_hash_key& other) const;
  bool operator!=(const k2_bin_hash_key& other) const { return !(*this == other); }

 private:
  unsigned char* key_data;
  uint32_t size;
  uint32_t held;
};

#endif
