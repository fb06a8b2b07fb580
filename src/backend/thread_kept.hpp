#pragma once

#include <new>

#include <pthread.h>

namespace plenx {

/// What a thread's value of ThreadKept does when the thread ends, before
/// the value is destroyed: by default nothing.
template <typename T>
void nothingAtThreadEnd(T&) {}

/// A value of each thread that objects released after main returns still
/// find. A `thread_local` with a destructor is torn down when main returns,
/// before the objects of static storage that may still use it; this one
/// sits in trivially destructible storage, so the main thread's value lives
/// as long as the process. Any other thread releases its value when it ends
/// (a key's destructor): `atThreadEnd` runs on the value first.
template <typename T, void (*atThreadEnd)(T&) = nothingAtThreadEnd<T>>
class ThreadKept {
public:
    /// This thread's value, made the first time it is asked for.
    static T& get() {
        Slot& mine = slot();
        if (!mine.made) {
            new (mine.storage) T();
            mine.made = true;
            if (const pthread_key_t* key = endKey()) pthread_setspecific(*key, &mine);
        }
        return mine.value();
    }

    /// This thread's value, or null when it has none: never asked for, or
    /// released already because the thread is ending.
    static T* find() {
        Slot& mine = slot();
        return mine.made ? &mine.value() : nullptr;
    }

private:
    struct Slot {
        alignas(T) unsigned char storage[sizeof(T)];
        bool made;

        T& value() { return *std::launder(reinterpret_cast<T*>(storage)); }
    };

    static Slot& slot() {
        thread_local Slot mine;
        return mine;
    }

    static void release(void* ended) {
        Slot& mine = *static_cast<Slot*>(ended);
        if (!mine.made) return;
        atThreadEnd(mine.value());
        mine.value().~T();
        mine.made = false;
    }

    // The key whose value, set on a thread once it has a value, has that
    // value released when the thread ends (never on the main thread: exit
    // runs no key destructors). Null when no key could be made: values are
    // then kept when their threads end.
    static const pthread_key_t* endKey() {
        static pthread_key_t key;
        static const bool made = pthread_key_create(&key, release) == 0;
        return made ? &key : nullptr;
    }
};

}  // namespace plenx
