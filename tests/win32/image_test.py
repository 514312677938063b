#!/usr/bin/python3
"""Reads the Windows executable back and checks its image and resources.

    /usr/bin/python3 tests/win32/image_test.py build-windows/bin/orvanta.exe host/app.conf.json

Debian's pefile is importable by /usr/bin/python3 only. Expected values come from the
configuration record (version, product name, window icon), as the build takes them; the window
icon's pixels are decoded here with the icon tests' own PNG reader, apart from the build's libpng.
"""

import json
import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import pefile

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "icons"))
from test_icons import decode_png  # noqa: E402

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
EN_US = 1033
IMAGE_FILE_MACHINE_AMD64 = 0x8664
PE32_PLUS = 0x20B
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2
VOS_NT_WINDOWS32 = 0x40004
VFT_APP = 1
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
# Microsoft's published token for its Common Controls assembly.
COMMON_CONTROLS = {
    "type": "win32",
    "name": "Microsoft.Windows.Common-Controls",
    "version": "6.0.0.0",
    "processorArchitecture": "*",
    "publicKeyToken": "6595b64144ccf1df",
    "language": "*",
}


def resources(pe):
    """{(type, id, language): bytes} for every leaf of the resource tree."""
    out = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name in kind.directory.entries:
            for lang in name.directory.entries:
                data = lang.data.struct
                out[(kind.id, name.id, lang.id)] = pe.get_data(data.OffsetToData, data.Size)
    return out


def record(config):
    conf = json.loads(config.read_text(encoding="utf-8"))
    version = conf["version"]
    numbers = [int(n) for n in version.split("+")[0].split("-")[0].split(".")]
    icon = decode_png((config.parent / conf["packaging"]["windowIcon"]).read_bytes())
    return conf["productName"], version, numbers, icon


class Image(unittest.TestCase):
    exe = config = None  # from the command line

    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(str(cls.exe))
        cls.res = resources(cls.pe)
        cls.name, cls.version, cls.numbers, cls.icon = record(cls.config)

    def test_x86_64_gui_subsystem_6_0(self):
        header = self.pe.OPTIONAL_HEADER
        self.assertEqual(self.pe.FILE_HEADER.Machine, IMAGE_FILE_MACHINE_AMD64)
        self.assertEqual(header.Magic, PE32_PLUS)
        self.assertEqual(header.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI)
        self.assertEqual((header.MajorSubsystemVersion, header.MinorSubsystemVersion), (6, 0))

    def test_main_thread_stack_1_mib_reserved_4_kib_committed(self):
        header = self.pe.OPTIONAL_HEADER
        self.assertEqual(header.SizeOfStackReserve, 1024 * 1024)
        self.assertEqual(header.SizeOfStackCommit, 4096)

    def test_cpp_runtime_is_linked_in(self):
        dlls = [entry.dll.decode().lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT]
        runtime = [d for d in dlls if d.startswith(("libstdc++", "libgcc", "libwinpthread"))]
        self.assertEqual(runtime, [], f"imports {dlls}")

    def test_exactly_the_four_resources_under_en_us(self):
        self.assertEqual(sorted(self.res), [(RT_ICON, 1, EN_US), (RT_GROUP_ICON, 32512, EN_US),
                                            (RT_VERSION, 1, EN_US), (RT_MANIFEST, 1, EN_US)])

    def test_icon_group_has_one_256_pixel_32_bit_entry_for_image_1(self):
        group = self.res[(RT_GROUP_ICON, 32512, EN_US)]
        self.assertEqual(struct.unpack_from("<HHH", group), (0, 1, 1))  # reserved, icon, 1 entry
        self.assertEqual(len(group), 6 + 14)
        width, height, colours, _, planes, bits, size, image_id = struct.unpack_from(
            "<BBBBHHIH", group, 6)
        self.assertEqual((width, height, colours), (0, 0, 0))  # 0 stands for 256
        self.assertEqual((planes, bits), (1, 32))
        self.assertEqual(image_id, 1)
        # Against the image it names, not a fixed figure: the byte count is the PNG encoder's.
        self.assertEqual(size, len(self.res[(RT_ICON, 1, EN_US)]))

    def test_icon_image_is_a_png_of_the_window_icon(self):
        width, height, _, pixels = decode_png(self.res[(RT_ICON, 1, EN_US)])
        icon_width, icon_height, _, icon_pixels = self.icon
        self.assertEqual((width, height), (256, 256))
        self.assertEqual((width, height), (icon_width, icon_height))
        self.assertTrue(pixels == icon_pixels, "the icon's pixels differ from the window icon's")

    def test_version_fixed_part(self):
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        major, minor, patch = self.numbers
        ms, ls = (major << 16) | minor, patch << 16
        self.assertEqual(fixed.Signature, 0xFEEF04BD)
        self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS), (ms, ls))
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS), (ms, ls))
        self.assertEqual((fixed.FileFlags, fixed.FileFlagsMask), (0, 0x3F))
        self.assertEqual(fixed.FileOS, VOS_NT_WINDOWS32)
        self.assertEqual(fixed.FileType, VFT_APP)

    def test_version_strings_and_translation(self):
        blocks = {info.Key: info for info in self.pe.FileInfo[0]}
        self.assertEqual(sorted(blocks), [b"StringFileInfo", b"VarFileInfo"])
        tables = blocks[b"StringFileInfo"].StringTable
        self.assertEqual([table.LangID for table in tables], [b"000004b0"])
        strings = {k.decode(): v.decode("utf-8") for k, v in tables[0].entries.items()}
        self.assertEqual(strings, {"FileVersion": self.version, "ProductVersion": self.version,
                                   "FileDescription": self.name, "ProductName": self.name})
        variables = [var.entry for var in blocks[b"VarFileInfo"].Var]
        self.assertEqual(variables, [{b"Translation": "0x0000 0x04b0"}])

    def test_manifest_declares_common_controls_6_and_nothing_else(self):
        root = ElementTree.fromstring(self.res[(RT_MANIFEST, 1, EN_US)])
        self.assertEqual(root.tag, ASM_V1 + "assembly")
        self.assertEqual(root.attrib, {"manifestVersion": "1.0"})
        # No trustInfo (execution level), no application settings (DPI awareness): one path only.
        tags = [element.tag.replace(ASM_V1, "") for element in root.iter()]
        self.assertEqual(tags, ["assembly", "dependency", "dependentAssembly", "assemblyIdentity"])
        identity = root.find(f"{ASM_V1}dependency/{ASM_V1}dependentAssembly/{ASM_V1}assemblyIdentity")
        self.assertEqual(identity.attrib, COMMON_CONTROLS)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    Image.exe, Image.config = Path(sys.argv[1]), Path(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
