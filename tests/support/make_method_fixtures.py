#!/usr/bin/env python3
"""Makes 7z archives with the system's 7-Zip at every compression level (solid or not, headers
compressed or not) and with each method and branch filter a setup author may pick, from a small
set of files that gives every coder work. Writes them to <output folder>/methods with list.txt:
one line per archive, "<name> ok" or "<name> refused <method>" for a method the library refuses.
Usage: make_method_fixtures.py <7z program> <output folder>."""
import os
import shutil
import struct
import subprocess
import sys

seven_zip, out_dir = sys.argv[1], os.path.abspath(os.path.join(sys.argv[2], "methods"))
source = os.path.join(out_dir, "input")
shutil.rmtree(out_dir, ignore_errors=True)
os.makedirs(os.path.join(source, "bin"))


def write(name, data):
    with open(os.path.join(source, name), "wb") as f:
        f.write(data)


def noise(count, state):
    out = bytearray()
    for _ in range(count):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out.append(state >> 16 & 0xFF)
    return bytes(out)


def program(machine, code):
    """A PE image header before the code: 7-Zip picks its filter (BCJ, BCJ2, ARM64) by it."""
    dos = bytearray(64)
    dos[0:2] = b"MZ"
    struct.pack_into("<I", dos, 0x3C, 64)
    magic = 0x20B if machine in (0x8664, 0xAA64) else 0x10B
    optional = bytearray(0xF0 if magic == 0x20B else 0xE0)
    struct.pack_into("<H", optional, 0, magic)
    coff = b"PE\0\0" + struct.pack("<HHIIIHH", machine, 1, 0, 0, 0, len(optional), 0x0102)
    section = b".text" + bytes(35)
    header = bytes(dos) + coff + bytes(optional) + section
    return header + bytes(512 - len(header)) + code


write("readme.txt", b"".join(b"line %d of the readme, some words\r\n" % i for i in range(3000)))
write("noise.bin", noise(70000, 777))
write("empty.txt", b"")
# x86 code with CALL (E8), JMP (E9) and Jcc (0F 8x) so BCJ and BCJ2 convert and keep targets,
# with noise between so some candidates are no branches; its name marks it a program.
x86 = bytearray()
random = noise(30000, 99)
for i in range(30000):
    x86 += b"\x55\x8b\xec\xe8" + (i * 48).to_bytes(4, "little")
    x86 += b"\x0f\x84" + (i * 7 % 4096).to_bytes(4, "little") + b"\xe9" + random[i:i + 4]
    x86 += random[i:i + 3] + b"\x5d\xc3"
write(os.path.join("bin", "program.exe"), program(0x14C, bytes(x86)))
write(os.path.join("bin", "library.dll"), program(0x8664, bytes(x86[:50000]) + noise(5000, 5)))
# ARM64 BL (0x94......), ARM BL (0xEB in the top byte) and Thumb BL pairs.
arm64 = b"".join((0x94000000 | (i * 3 & 0x3FFFFFF)).to_bytes(4, "little") + b"\x1f\x20\x03\xd5"
                 for i in range(20000))
write(os.path.join("bin", "arm64.dll"), program(0xAA64, arm64))
arm = b"".join(((i * 5 & 0xFFFFFF) | 0xEB000000).to_bytes(4, "little") + b"\x00\x00\xa0\xe1"
               for i in range(20000))
write(os.path.join("bin", "arm.bin"), arm)

archives = []
for level in range(10):
    for solid in ("on", "off"):
        for header in ("on", "off"):
            archives.append((f"mx{level}_s{solid}_hc{header}.7z",
                             [f"-mx={level}", f"-ms={solid}", f"-mhc={header}"], None))
for name, switches, refused in [
    ("deflate.7z", ["-m0=Deflate"], None),
    ("deflate_mx9.7z", ["-m0=Deflate", "-mx=9"], None),
    ("bzip2.7z", ["-m0=BZip2"], None),
    ("bzip2_mt.7z", ["-m0=BZip2", "-mx=9", "-mmt=4"], None),
    ("ppmd.7z", ["-m0=PPMd"], None),
    # Order 32; BCJ2 and ARM64 on the programs.
    ("ppmd_mx9.7z", ["-m0=PPMd", "-mx=9"], None),
    ("ppmd_mx1_unsolid.7z", ["-m0=PPMd", "-mx=1", "-ms=off", "-mhc=off"], None),
    # Memory so small that the model is used up and starts afresh many times over.
    ("ppmd_o2_mem64k.7z", ["-m0=PPMd:o=2:mem=64k"], None),
    ("ppmd_o32_mem64k.7z", ["-m0=PPMd:o=32:mem=64k"], None),
    ("deflate64.7z", ["-m0=Deflate64"], "Deflate64"),
    ("bcj.7z", ["-mf=BCJ"], None),
    ("bcj2.7z", ["-mf=BCJ2"], None),
    ("bcj2_lzma.7z", ["-mf=BCJ2", "-m0=LZMA"], None),
    ("bcj2_encrypted.7z", ["-mx=9", "-mf=BCJ2", "-psecret", "-mhe=on"], None),
    ("arm64.7z", ["-mf=ARM64"], None),
    ("arm.7z", ["-mf=ARM"], None),
    ("armt.7z", ["-mf=ARMT"], None),
    ("ppc.7z", ["-mf=PPC"], None),
    ("sparc.7z", ["-mf=SPARC"], None),
    ("ia64.7z", ["-mf=IA64"], None),
    ("delta.7z", ["-mf=Delta:4"], None),
    ("arm64_deflate.7z", ["-mf=ARM64", "-m0=Deflate"], None),
    ("bcj_bzip2.7z", ["-mf=BCJ", "-m0=BZip2"], None),
    ("bcj2_deflate.7z", ["-mf=BCJ2", "-m0=Deflate"], None),
]:
    archives.append((name, switches, refused))

env = dict(os.environ, LC_ALL="C.UTF-8")
lines = []
for name, switches, refused in archives:
    subprocess.run([seven_zip, "a", "-t7z", "-bso0", "-bsp0", *switches,
                    os.path.join(out_dir, name), "."], cwd=source, env=env, check=True)
    lines.append(f"{name} refused {refused}" if refused else f"{name} ok")
with open(os.path.join(out_dir, "list.txt"), "w") as f:
    f.write("\n".join(lines) + "\n")
