#!/usr/bin/env python3
"""Writes a deterministic synthetic folder tree for tests and benchmarks.

Files are sparse, so large trees cost little disk. The tree mixes wide,
deep and empty folders, unreadable folders, symlinks (to files, to folders,
a loop and a dangling one) and non-ASCII names. The totals a scan must find
are written to OUT_DIR/totals.json. The sizes "chain" and "long-chain" are
instead one chain of nested folders, each holding a one-byte file: 20,000
folders named "d", or 2,000 with names of 255 bytes. "comb" is the chain of
20,000 where each level also holds an empty folder listed after the deep one;
"chains" is 200 such chains of 1,000 levels side by side. The totals:
  files   - regular files plus symlinks that are not folder links
  bytes   - their logical sizes (a symlink counts with its own length)
  folders - folders below the root that a scan enters (the root not counted)
  entries - folder entries a scan counts (folders plus folder links)
"""
import argparse
import json
import os
import random
import sys

SIZES = {
    "tiny": (2_000, 200),
    "small": (200_000, 20_000),
    "large": (2_000_000, 200_000),
}
CHAINS = {"chain": (20_000, "d"), "long-chain": (2_000, "n" * 255)}
SHAPES = ["comb", "chains"]
NAME_PARTS = ["data", "cache", "photos", "Übersicht", "日本語", "archivo", "logs", "src", "build", "ñandú"]


class Generator:
    def __init__(self, root, files, folders, seed):
        self.root = root
        self.random = random.Random(seed)
        self.target_files = files
        self.target_folders = folders
        self.files = 0
        self.bytes = 0
        self.folders = 0
        self.entries = 0

    def name(self, index):
        return f"{self.random.choice(NAME_PARTS)}-{index}"

    def make_folder(self, path):
        os.mkdir(path)
        self.folders += 1
        self.entries += 1

    def make_file(self, path, size):
        with open(path, "wb") as handle:
            handle.truncate(size)
        self.files += 1
        self.bytes += size

    def make_link(self, target, path, to_folder):
        os.symlink(target, path)
        if to_folder:
            self.entries += 1
        else:
            self.files += 1
            self.bytes += len(os.fsencode(target))

    def file_size(self):
        roll = self.random.random()
        if roll < 0.3:
            return 0 if roll < 0.05 else self.random.randint(1, 4096)
        if roll < 0.95:
            return self.random.randint(4096, 1 << 20)
        return self.random.randint(1 << 20, 1 << 32)

    def fill(self, folder, count):
        for index in range(count):
            self.make_file(os.path.join(folder, f"f{index}.bin"), self.file_size())

    def special_shapes(self):
        """One of each hard case, near the root."""
        wide = os.path.join(self.root, "wide")
        self.make_folder(wide)
        self.fill(wide, min(20_000, self.target_files // 10))
        deep = os.path.join(self.root, "deep")
        self.make_folder(deep)
        for level in range(60):
            deep = os.path.join(deep, f"level{level}")
            self.make_folder(deep)
            self.make_file(os.path.join(deep, "f"), level)
        for index in range(20):
            self.make_folder(os.path.join(self.root, f"empty{index}"))
        links = os.path.join(self.root, "links")
        self.make_folder(links)
        self.make_link("../wide", os.path.join(links, "to-wide"), to_folder=True)
        self.make_link("..", os.path.join(links, "loop"), to_folder=True)
        self.make_link("../wide/f0.bin", os.path.join(links, "to-file"), to_folder=False)
        self.make_link("missing-target", os.path.join(links, "dangling"), to_folder=False)
        locked = os.path.join(self.root, "locked")
        self.make_folder(locked)
        self.fill(locked, 3)
        os.chmod(locked, 0)
        odd = os.path.join(self.root, "名前-ñ-\u00e9t\u00e9")
        self.make_folder(odd)
        self.fill(odd, 5)
        raw = os.path.join(os.fsencode(self.root), b"raw-\xff\xfe")
        os.mkdir(raw)
        self.folders += 1
        self.entries += 1
        with open(os.path.join(raw, b"f"), "wb") as handle:
            handle.truncate(7)
        self.files += 1
        self.bytes += 7

    def bulk(self):
        """Random folders, each below an earlier one, then files spread over them."""
        folders = [self.root]
        remaining_folders = self.target_folders - self.folders
        for index in range(remaining_folders):
            parent = folders[int(len(folders) * self.random.random() ** 2)] if index % 3 else self.random.choice(folders)
            path = os.path.join(parent, self.name(index))
            self.make_folder(path)
            folders.append(path)
        remaining_files = self.target_files - self.files
        per_folder = max(1, remaining_files // len(folders))
        for folder in folders:
            count = min(remaining_files, self.random.randint(0, 2 * per_folder))
            for index in range(count):
                self.make_file(os.path.join(folder, f"b{index}"), self.file_size())
            remaining_files -= count
        self.fill_rest(folders, remaining_files)

    def fill_rest(self, folders, remaining):
        index = 0
        while remaining > 0:
            self.make_file(os.path.join(folders[index % len(folders)], f"r{index}"), self.file_size())
            index += 1
            remaining -= 1

    def totals(self):
        return {"files": self.files, "bytes": self.bytes, "folders": self.folders, "entries": self.entries}


def open_folder(name, dir_fd):
    return os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=dir_fd)


def add_level(fd, name):
    """Makes folder `name` in `fd` with a one-byte file "f"; returns it open, `fd` closed."""
    os.mkdir(name, dir_fd=fd)
    inner = open_folder(name, fd)
    os.close(fd)
    file = os.open("f", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=inner)
    os.write(file, b"x")
    os.close(file)
    return inner


def write_chain(root, levels, name):
    """One folder inside the other, made through descriptors: any depth costs the same per level."""
    fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
    for _ in range(levels):
        fd = add_level(fd, name)
    os.close(fd)
    return {"files": levels, "bytes": levels, "folders": levels, "entries": levels}


def add_empty_after(fd, deep, tried):
    """Adds an empty folder that the listing of `fd` gives after `deep`, whatever order the file system
    keeps; `tried` holds the name that served last, which the same file system lists alike."""
    for index in range(tried[0], tried[0] + 1000):
        name = f"e{index}"
        os.mkdir(name, dir_fd=fd)
        listed = os.listdir(fd)
        if listed.index(name) > listed.index(deep):
            tried[0] = index
            return
        os.rmdir(name, dir_fd=fd)
    raise SystemExit("gen_tree: no name lists after the deep folder")


def write_comb(root, levels=20_000):
    """The chain where each level beside its deep folder holds an empty one listed after it."""
    fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
    tried = [0]
    for _ in range(levels):
        parent = os.dup(fd)
        fd = add_level(fd, "d")
        add_empty_after(parent, "d", tried)
        os.close(parent)
    os.close(fd)
    return {"files": levels, "bytes": levels, "folders": 2 * levels, "entries": 2 * levels}


def write_chains(root, count=200, levels=1_000):
    """`count` chains of `levels` side by side."""
    for index in range(count):
        top = os.path.join(root, f"c{index}")
        os.mkdir(top)
        write_chain(top, levels, "d")
    folders = count * (levels + 1)
    return {"files": count * levels, "bytes": count * levels, "folders": folders, "entries": folders}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out_dir")
    parser.add_argument("--size", choices=sorted([*SIZES, *CHAINS, *SHAPES]), default="small")
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    if os.path.exists(args.out_dir):
        sys.exit(f"gen_tree: {args.out_dir} exists; remove it first")
    root = os.path.join(args.out_dir, "tree")
    os.makedirs(root)
    if args.size in CHAINS:
        totals = write_chain(root, *CHAINS[args.size])
    elif args.size == "comb":
        totals = write_comb(root)
    elif args.size == "chains":
        totals = write_chains(root)
    else:
        files, folders = SIZES[args.size]
        generator = Generator(root, files, folders, args.seed)
        generator.special_shapes()
        generator.bulk()
        totals = generator.totals()
    with open(os.path.join(args.out_dir, "totals.json"), "w", encoding="utf-8") as handle:
        json.dump(totals, handle)
    print(json.dumps(totals))


if __name__ == "__main__":
    main()
