// The game's folder kept in the browser's IndexedDB, file by file, as two copies of the game
// keep one folder on the desktop. Every change is made holding the folder's lock, which every tab
// of the site shares (navigator.locks), to the files as the browser keeps them at that moment:
// taking the lock reads them afresh into the game's folder in memory (lock), and what the change
// made or renamed into place, and nothing else, goes back together or not at all (keep). A tab
// is told of another's change and reads the files again, so that the game shows them as kept.
// A write the browser refuses, or never answers, leaves the files kept as they were: the
// folder in memory goes back to them, the page is told, and the next change tries again.
// Each change is in the browser's storage before the game goes on, so a page hidden, frozen
// or closed at once after it has nothing left to write. The first change of a visit asks the
// browser to keep the site's storage until the player clears it (navigator.storage.persist),
// which a browser may otherwise clear when it runs short of room, and the page is told its
// answer.
//
// The records are those Emscripten's IDBFS kept before, in its database and in its form, so that
// what a player kept with an earlier page is the game's still and nothing needs moving: the
// database named after the folder, each file a record {timestamp, mode, contents} under its
// path. A record this page does not know (a folder's, a file's below the folder) is left alone.
"use strict";

window.TundoFiles = (function () {
  const STORE = "FILE_DATA";
  const VERSION = 21;
  // How long the browser's storage may take to answer before the page gives up on it.
  const PATIENCE_MS = 5000;
  // What lock and keep answer the game (hosts/web/page_file_faults.cpp).
  const DONE = 0;
  const FULL = 1;
  const FAILED = 2;
  const LOCK_NOT_HAD = 3;

  function stalled(what) {
    return new DOMException(what + " did not answer within " + PATIENCE_MS / 1000 + " seconds",
      "TimeoutError");
  }

  // A quota the origin has used up, or the disk under the browser's profile full, which
  // Chromium tells only in its message.
  function full(error) {
    return !!error && (error.name === "QuotaExceededError" ||
      /NO_SPACE|no space left/i.test(String(error.message)));
  }

  // Why the browser kept nothing, in words for the page.
  function inWords(error) {
    if (full(error)) return "the browser's storage is full";
    if (error && error.name === "TimeoutError") return error.message;
    return "the browser's storage failed (" + String((error && error.message) || error) + ")";
  }

  // The lock of the folder, exclusive for a change and shared for a reading; a request that
  // waits longer than `patience` ms is given up. A page without Web Locks (served over plain
  // http from another host) has its own tab's changes take turns, and no more.
  let turns = Promise.resolve();
  function hold(name, mode, patience) {
    if (!navigator.locks) {
      let release;
      const held = new Promise((resolve) => (release = resolve));
      const granted = turns.then(() => release);
      turns = granted.then(() => held);
      return granted;
    }
    const giveUp = new AbortController();
    const timer = patience ? setTimeout(() => giveUp.abort(), patience) : null;
    return new Promise((granted, refused) => {
      navigator.locks.request(name, { mode: mode, signal: giveUp.signal }, () => {
        clearTimeout(timer);
        return new Promise((release) => granted(release));
      }).catch((error) => refused(giveUp.signal.aborted ? stalled("Another tab of the game")
        : error));
    });
  }

  // Whether the browser keeps the site's storage until the player clears it, having been asked
  // to when `ask`; false where it cannot say (a page served over plain http from another host).
  async function lasting(ask) {
    try {
      if (!navigator.storage || !navigator.storage.persist) return false;
      return await (ask ? navigator.storage.persist() : navigator.storage.persisted());
    } catch (error) {
      return false;
    }
  }

  function openDatabase(name) {
    let late = false;
    return new Promise((opened, failed) => {
      const timer = setTimeout(() => {
        late = true;
        failed(stalled("The browser's storage"));
      }, PATIENCE_MS);
      const request = indexedDB.open(name, VERSION);
      request.onupgradeneeded = () => {
        const db = request.result;
        const store = db.objectStoreNames.contains(STORE)
          ? request.transaction.objectStore(STORE) : db.createObjectStore(STORE);
        // IDBFS reads its records through this index.
        if (!store.indexNames.contains("timestamp"))
          store.createIndex("timestamp", "timestamp", { unique: false });
      };
      request.onsuccess = () => {
        clearTimeout(timer);
        if (late) request.result.close();
        else opened(request.result);
      };
      request.onerror = () => {
        clearTimeout(timer);
        failed(request.error);
      };
    });
  }

  // One transaction of `work` on the store: its result once the transaction is complete, or why
  // not, be it an error, an abort (a full storage aborts a write at its commit) or no answer in
  // time, after which it is aborted.
  function transaction(db, mode, work) {
    return new Promise((resolve, reject) => {
      const transaction = db.transaction(STORE, mode, { durability: "strict" });
      const timer = setTimeout(() => {
        reject(stalled("The browser's storage"));
        try {
          transaction.abort();
        } catch (error) {}
      }, PATIENCE_MS);
      let result;
      transaction.oncomplete = () => {
        clearTimeout(timer);
        resolve(result);
      };
      transaction.onabort = () => {
        clearTimeout(timer);
        reject(transaction.error || new DOMException("the write was aborted", "AbortError"));
      };
      try {
        result = work(transaction.objectStore(STORE));
      } catch (error) {
        clearTimeout(timer);
        reject(error);
        try {
          transaction.abort();
        } catch (ignored) {}
      }
    });
  }

  // The files of the folder as the browser keeps them: {path: bytes}.
  function readFolder(FS, db, folder) {
    const prefix = folder + "/";
    return transaction(db, "readonly", (store) => {
      const files = new Map();
      store.openCursor(IDBKeyRange.bound(prefix, prefix + "\uffff")).onsuccess = (event) => {
        const cursor = event.target.result;
        if (!cursor) return;
        const record = cursor.value;
        const name = String(cursor.key).slice(prefix.length);
        if (!name.includes("/") && record && record.contents && FS.isFile(record.mode))
          files.set(cursor.key, new Uint8Array(record.contents));
        cursor.continue();
      };
      return files;
    });
  }

  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (let at = 0; at < a.length; ++at) if (a[at] !== b[at]) return false;
    return true;
  }

  // The files of the folder in memory: {path: bytes}.
  function filesIn(FS, folder) {
    const files = new Map();
    for (const name of FS.readdir(folder)) {
      const path = folder + "/" + name;
      if (FS.isFile(FS.stat(path).mode)) files.set(path, FS.readFile(path));
    }
    return files;
  }

  // A file put in the folder in memory as the game's rewrites do, written beside and renamed
  // into place, so that a file the game has open keeps what it held.
  function lay(FS, path, bytes) {
    if (FS.analyzePath(path).exists && sameBytes(FS.readFile(path), bytes)) return;
    FS.writeFile(path + ".laid", bytes);
    FS.rename(path + ".laid", path);
  }

  class KeptFolder {
    // `tell` hears of what the page shows: failed(names, error), kept(names), changed()
    // whenever the folder in memory was laid afresh, and lasting(lasts) with the browser's
    // answer whether it keeps the files until the player clears them.
    constructor(FS, folder, db, tell) {
      this.FS = FS;
      this.folder = folder;
      this.db = db;
      this.tell = tell;
      this.lockName = "TUNDO " + folder;
      this.keepsFiles = true;
      this.askedToLast = false;
      lasting(false).then(tell.lasting);
      // What the browser keeps, as read or written while the lock is held.
      this.stored = new Map();
      this.release = null;
      this.watch(db);
      if (typeof BroadcastChannel === "function") {
        this.channel = new BroadcastChannel(this.lockName);
        this.channel.onmessage = () => this.refresh();
      }
      // A tab frozen in the background or kept in the history may have missed a message.
      document.addEventListener("visibilitychange", () => {
        if (!document.hidden) this.refresh();
      });
      addEventListener("pageshow", (event) => {
        if (event.persisted) this.refresh();
      });
    }

    // A database another page wants to upgrade, or that the browser closed, is opened again
    // at the next change.
    watch(db) {
      db.onversionchange = () => {
        db.close();
        if (this.db === db) this.db = null;
      };
      db.onclose = () => {
        if (this.db === db) this.db = null;
      };
    }

    async connection() {
      if (!this.db) {
        this.db = await openDatabase(this.folder);
        this.watch(this.db);
      }
      return this.db;
    }

    // After a failure the next change starts on a connection of its own, whatever state the
    // browser keeps of this one.
    reopen() {
      if (this.db) this.db.close();
      this.db = null;
    }

    // The folder of `path`, a name in the current folder or a whole path.
    folderOf(path) {
      const whole = path.startsWith("/") ? path : this.FS.cwd() + "/" + path;
      return whole.slice(0, whole.lastIndexOf("/"));
    }

    // Takes the folder's lock and lays the files as kept now; the game's change then follows.
    async lock(path, patience) {
      if (this.folderOf(path) !== this.folder) return DONE;
      try {
        this.release = await hold(this.lockName, "exclusive", patience);
      } catch (error) {
        return LOCK_NOT_HAD;
      }
      try {
        this.stored = await readFolder(this.FS, await this.connection(), this.folder);
      } catch (error) {
        this.reopen();
        this.unlock();
        this.tell.failed([], error);
        return full(error) ? FULL : FAILED;
      }
      for (const [file, bytes] of this.stored) lay(this.FS, file, bytes);
      this.tell.changed();
      return DONE;
    }

    unlock() {
      if (this.release) this.release();
      this.release = null;
    }

    // Puts the files of the folder that differ from those kept, and takes away those this
    // change took away, in one transaction; on a failure the folder in memory is again as kept.
    async keep(path) {
      if (this.folderOf(path) !== this.folder) return DONE;
      if (!this.release) {
        console.error("tundo: " + path + " changed without the lock of its folder");
        return FAILED;
      }
      const now = filesIn(this.FS, this.folder);
      const changed = [];
      for (const [file, bytes] of now)
        if (!sameBytes(bytes, this.stored.get(file))) changed.push([file, bytes]);
      for (const file of this.stored.keys()) if (!now.has(file)) changed.push([file, null]);
      if (changed.length === 0) return DONE;
      const names = changed.map(([file]) => file.slice(this.folder.length + 1));
      try {
        await transaction(await this.connection(), "readwrite", (store) => {
          for (const [file, bytes] of changed) {
            if (bytes)
              store.put({ timestamp: new Date(), mode: this.FS.stat(file).mode, contents: bytes },
                file);
            else store.delete(file);
          }
        });
      } catch (error) {
        this.reopen();
        for (const [file] of changed) {
          if (this.stored.has(file)) lay(this.FS, file, this.stored.get(file));
          else this.FS.unlink(file);
        }
        this.tell.changed();
        this.tell.failed(names, error);
        return full(error) ? FULL : FAILED;
      }
      for (const [file, bytes] of changed) {
        if (bytes) this.stored.set(file, bytes);
        else this.stored.delete(file);
      }
      if (this.channel) this.channel.postMessage(names);
      this.tell.changed();
      this.tell.kept(names);
      if (!this.askedToLast) {
        this.askedToLast = true;
        lasting(true).then(this.tell.lasting);
      }
      return DONE;
    }

    // A change of the page's own (a file put back, the files a first visit starts from), made
    // as the game's are: `work` changes the folder in memory while the lock is held.
    async change(work) {
      const fault = await this.lock(this.folder + "/", PATIENCE_MS);
      if (fault !== DONE) return fault;
      try {
        await work();
        return await this.keep(this.folder + "/");
      } finally {
        this.unlock();
      }
    }

    // The files as kept now, laid in the folder in memory; read holding the lock shared, so
    // that no other tab's change is half made meanwhile.
    async refresh() {
      try {
        await layKept(this.FS, await this.connection(), this.folder, this.lockName, 0);
        this.tell.changed();
      } catch (error) {
        console.warn("tundo: the files kept in the browser could not be read again: " +
          inWords(error));
      }
    }
  }

  async function layKept(FS, db, folder, lockName, patience) {
    const release = await hold(lockName, "shared", patience);
    try {
      for (const [file, bytes] of await readFolder(FS, db, folder)) lay(FS, file, bytes);
    } finally {
      release();
    }
  }

  // Where the browser keeps nothing: the game plays in memory, and a change is done once made.
  const inMemory = {
    keepsFiles: false,
    lock: async () => DONE,
    unlock: () => {},
    keep: async () => DONE,
    change: async (work) => {
      await work();
      return DONE;
    },
    refresh: async () => {},
  };

  return {
    inWords: inWords,
    inMemory: inMemory,
    // The folder `folder` of the Emscripten file system `FS` kept in the browser, its files laid
    // in it as kept; it fails where the browser's storage cannot be had or does not answer.
    open: async function (FS, folder, tell) {
      const db = await openDatabase(folder);
      try {
        await layKept(FS, db, folder, "TUNDO " + folder, PATIENCE_MS);
      } catch (error) {
        db.close();
        throw error;
      }
      return new KeptFolder(FS, folder, db, tell);
    },
    // The files the browser keeps for the folder, laid in it as a copy that is never kept.
    copy: async function (FS, folder) {
      const db = await openDatabase(folder);
      try {
        await layKept(FS, db, folder, "TUNDO " + folder, PATIENCE_MS);
      } finally {
        db.close();
      }
    },
  };
})();
