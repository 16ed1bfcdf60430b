"""The release tools' module (scripts/lib/descarga.py): each check against a
case that passes and the cases that must fail it; small programs are built
here with the host's compilers."""
import copy
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from unittest import mock
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "lib"))
import descarga  # noqa: E402

C = r'''
#include <stdio.h>
#include <string.h>
int main(int argc, char **argv) {
  char b[32];
  strcpy(b, argv[0]);
  printf("%s %d\n", b, argc);
  return 0;
}
'''
CXX = r'''
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
int main(int argc, char **argv) {
  char b[32];
  std::strcpy(b, argv[0]);
  std::printf("%s\n", b);
  std::string s(argv[0]);
  std::cout << s << argc << '\n';
  return 0;
}
'''
ENDURECIDO = ["-O2", "-D_FORTIFY_SOURCE=2", "-fstack-protector-strong", "-fPIE", "-pie", "-Wl,-z,relro,-z,now"]


class Compilados(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="descarga-test-")
        self.addCleanup(shutil.rmtree, self.dir)

    def compilar(self, compilador, fuente, opciones, nombre):
        src = os.path.join(self.dir, nombre + (".cpp" if fuente is CXX else ".c"))
        with open(src, "w") as f:
            f.write(fuente)
        salida = os.path.join(self.dir, nombre)
        subprocess.run([compilador, *opciones, src, "-o", salida], check=True, capture_output=True)
        return salida

    def fallidos(self, ruta):
        faltas, _ = descarga.revisar_endurecimiento(ruta)
        return {nombre for nombre, _ in faltas}


class EndurecimientoElf(Compilados):
    # Each case: what is built, and the checks it must fail. Programs built on
    # a host newer than Debian 11 also need a newer glibc, which is its own
    # check (below), so it is left out of these sets.
    CASOS = [
        ("hardened", "gcc", C, [], set()),
        ("not PIE", "gcc", C, ["-fno-PIE", "-no-pie"], {"PIE"}),
        ("shared library", "gcc", C, ["-shared", "-fPIC"], {"PIE"}),
        ("partial RELRO", "gcc", C, ["-Wl,-z,lazy"], {"full RELRO"}),
        ("no RELRO", "gcc", C, ["-Wl,-z,norelro"], {"full RELRO"}),
        ("executable stack", "gcc", C, ["-Wl,-z,execstack"], {"NX stack"}),
        ("no stack protector", "gcc", C, ["-fno-stack-protector"], {"stack protector"}),
        ("not fortified", "gcc", C, ["-U_FORTIFY_SOURCE", "-D_FORTIFY_SOURCE=0"], {"fortified calls"}),
        ("system C++ runtime", "g++", CXX, [], {"own C++ runtime"}),
        ("own C++ runtime", "g++", CXX, ["-static-libstdc++", "-static-libgcc"], set()),
    ]

    def test_each_check_fails_when_its_hardening_is_gone(self):
        for i, (caso, compilador, fuente, opciones, esperados) in enumerate(self.CASOS):
            with self.subTest(caso):
                ruta = self.compilar(compilador, fuente, ENDURECIDO + opciones, f"p{i}")
                self.assertEqual(self.fallidos(ruta) - {"glibc ceiling"}, esperados)

    def test_glibc_ceiling(self):
        for versiones, falla in [
            ({"GLIBC_2.2.5", "GLIBC_2.17", "GLIBC_2.31"}, False),
            ({"GLIBC_2.4", "GLIBC_PRIVATE"}, False),
            ({"GLIBC_2.2.5", "GLIBC_2.32"}, True),
            ({"GLIBC_2.34"}, True),
            ({"GLIBC_3.0"}, True),
        ]:
            with self.subTest(versiones):
                chequeo = dict(descarga.CHEQUEOS_ELF)["glibc ceiling"]
                self.assertEqual(chequeo({"versiones": versiones}) is not None, falla)

    def test_the_system_cplusplus_runtime(self):
        chequeo = dict(descarga.CHEQUEOS_ELF)["own C++ runtime"]
        for versiones, falla in [
            ({"GLIBC_2.2.5", "GLIBC_2.17"}, False),
            ({"GLIBC_2.2.5", "GLIBCXX_3.4"}, True),
            ({"CXXABI_1.3"}, True),
            ({"GCC_3.0"}, True),
        ]:
            with self.subTest(versiones):
                self.assertEqual(chequeo({"versiones": versiones}) is not None, falla)

    def test_a_program_needs_the_glibc_it_was_linked_against(self):
        ruta = self.compilar("gcc", C, ENDURECIDO, "p")
        propia = tuple(int(x) for x in os.confstr("CS_GNU_LIBC_VERSION").split()[1].split(".")[:2])
        self.assertEqual("glibc ceiling" in self.fallidos(ruta), propia >= (2, 34))

    def test_pac(self):
        paciasp = descarga.PACIASP.to_bytes(4, "little")
        nop = bytes.fromhex("1f2003d5")
        chequeo = dict(descarga.CHEQUEOS_AARCH64)["PAC"]
        for texto, falla in [
            (nop * 3 + paciasp + nop, False),
            (nop * 8, True),
            (b"\0\0" + paciasp + b"\0\0", True),  # not an instruction: unaligned
            (b"", True),
        ]:
            with self.subTest(texto.hex()):
                self.assertEqual(chequeo({"texto": texto}) is not None, falla)


@unittest.skipUnless(shutil.which("x86_64-w64-mingw32-gcc"), "needs MinGW-w64 (the test set)")
class EndurecimientoPe(Compilados):
    CASOS = [
        ("ASLR and DEP", [], set()),
        ("no high entropy", ["-Wl,--disable-high-entropy-va"], {"HIGH_ENTROPY_VA"}),
        ("no ASLR", ["-Wl,--disable-dynamicbase"], {"DYNAMIC_BASE", "HIGH_ENTROPY_VA"}),
        ("no DEP", ["-Wl,--disable-nxcompat"], {"NX_COMPAT"}),
    ]

    def test_each_flag(self):
        for i, (caso, opciones, esperados) in enumerate(self.CASOS):
            with self.subTest(caso):
                ruta = self.compilar("x86_64-w64-mingw32-gcc", C,
                                     ["-O2", "-Wl,--dynamicbase,--high-entropy-va,--nxcompat"] + opciones, f"p{i}.exe")
                self.assertEqual(self.fallidos(ruta) - {".reloc"}, esperados)

    def test_relocations(self):
        chequeo = dict(descarga.CHEQUEOS_PE)[".reloc"]
        self.assertIsNone(chequeo({"secciones": {".text", ".reloc"}}))
        self.assertIsNotNone(chequeo({"secciones": {".text", ".data"}}))


MAPA = """Archive member included to satisfy reference by file (symbol)

/cache/tk/lib/libtcl86.a(tclBasic.o)
                              CMakeFiles/morvane.dir/src/app/main.cpp.obj (Tcl_CreateInterp)
/cache/tk/lib/libtcl86.a(adler32.o)
                              /cache/tk/lib/libtcl86.a(tclZlib.o) (adler32)
/cache/tk/lib/libtcl86.a(bn_mp_add.o)
                              /cache/tk/lib/libtcl86.a(tclBasic.o) (mp_add)
/usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++.a(string-inst.o)
                              CMakeFiles/morvane.dir/src/app/main.cpp.obj (std::string)

As-needed library included to satisfy reference by file (symbol)

libX11.so.6                   /cache/tk/lib/libtk8.6.a(tkWindow.o) (XOpenDisplay)

Discarded input sections

 .text          0x0000000000000000        0x0 /cache/tk/lib/libtcl86.a(tclBasic.o)

Memory Configuration

LOAD /usr/lib/gcc/x86_64-w64-mingw32/12-posix/../../../../x86_64-w64-mingw32/lib/crt2.o
LOAD CMakeFiles/morvane.dir/src/app/main.cpp.obj
LOAD /usr/lib/x86_64-linux-gnu/libX11.so
LOAD /cache/tk/lib/libtcl86.a
"""


class Componentes(unittest.TestCase):
    def test_the_inputs_of_a_map(self):
        self.assertEqual(descarga.entradas_del_mapa(MAPA), [
            "/cache/tk/lib/libtcl86.a(adler32.o)",
            "/cache/tk/lib/libtcl86.a(bn_mp_add.o)",
            "/cache/tk/lib/libtcl86.a(tclBasic.o)",
            "/usr/lib/gcc/x86_64-w64-mingw32/12-posix/../../../../x86_64-w64-mingw32/lib/crt2.o",
            "/usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++.a(string-inst.o)",
            "CMakeFiles/morvane.dir/src/app/main.cpp.obj",
        ])

    def test_the_component_of_an_input(self):
        tk = "/cache/tk"
        for archivo, real, fuente, esperado in [
            ("/cache/tk/lib/libtcl86.a", "/cache/tk/lib/libtcl86.a", "", "tcl"),
            ("/cache/tk/lib/libtk8.6.a", "/cache/tk/lib/libtk8.6.a", "", "tk"),
            ("CMakeFiles/x.o", "CMakeFiles/x.o", "", "morvane"),
            ("/morvane/build/x.o", "/morvane/build/x.o", "", "morvane"),
            ("/usr/lib/libstdc++.a", "/usr/lib/libstdc++.a", "gcc-10", "gcc"),
            ("/usr/lib/libstdc++.a", "/usr/lib/libstdc++.a", "gcc-10-cross", "gcc"),
            ("/usr/lib/libgcc.a", "/usr/lib/libgcc.a", "gcc-mingw-w64", "gcc"),
            ("/usr/lib/crt1.o", "/usr/lib/crt1.o", "glibc", "glibc"),
            ("/usr/lib/crt1.o", "/usr/lib/crt1.o", "cross-toolchain-base", "glibc"),
            ("/usr/lib/libpthread.a", "/usr/lib/libpthread.a", "mingw-w64", "winpthreads"),
            ("/usr/lib/libwinpthread.a", "/usr/lib/libwinpthread.a", "mingw-w64", "winpthreads"),
            ("/usr/lib/libmingw32.a", "/usr/lib/libmingw32.a", "mingw-w64", "mingw-w64"),
            ("/usr/lib/libz.a", "/usr/lib/libz.a", "zlib", None),
            ("/usr/lib/libfoo.a", "/usr/lib/libfoo.a", "", None),
        ]:
            with self.subTest(real=real, fuente=fuente):
                self.assertEqual(descarga.componente_de(archivo, real, fuente, tk), esperado)

    def test_what_tcl_bundles(self):
        tk = tempfile.mkdtemp(prefix="descarga-test-")
        self.addCleanup(shutil.rmtree, tk)
        carpeta = os.path.join(tk, "licencias", "tcl8.6")
        os.makedirs(carpeta)
        entradas = descarga.entradas_del_mapa(MAPA)
        with self.assertRaises(descarga.Falta):  # a toolkit that did not keep the files
            descarga.incluidos_en_tcl(entradas, tk)
        for nombre, texto in [
            ("zlib.h", '  3. This notice may not be removed or altered from any source distribution.\n'
                       '#define ZLIB_VERSION "1.2.13"\n'),
            ("tommath.h", "/* SPDX-License-Identifier: Unlicense */\n"),
            ("changes", "2005-12-27 libtommath updated to release 0.37 (kenny)\n"
                        "2019-10-23 (new) libtommath updated to release 1.2.0 (nijtmans)\n"),
        ]:
            with open(os.path.join(carpeta, nombre), "w") as f:
                f.write(texto)
        partes = descarga.incluidos_en_tcl(entradas, tk)
        self.assertEqual([(p["id"], p["version"], p["licencia"], p["entradas"]) for p in partes], [
            ("zlib", "1.2.13", "Zlib", ["/cache/tk/lib/libtcl86.a(adler32.o)"]),
            ("libtommath", "1.2.0", "Unlicense", ["/cache/tk/lib/libtcl86.a(bn_mp_add.o)"]),
        ])
        # A Unix Tcl names zlib's members with a Z; none is nothing bundled.
        self.assertEqual([p["id"] for p in descarga.incluidos_en_tcl(["/t/libtcl8.6.a(Zinflate.o)"], tk)], ["zlib"])
        self.assertEqual(descarga.incluidos_en_tcl(["/t/libtcl8.6.a(tclBasic.o)"], tk), [])


# A dpkg database and an apt index of a few packages: libfoo-dev installed
# for two architectures (Multi-Arch: same), bar for all (with a file whose
# name holds a glob's characters), gone removed but its configuration kept;
# the index has each architecture's libfoo-dev and two versions of bar.
ESTADO = """Package: libfoo-dev
Status: install ok installed
Maintainer: M <m@example.org>
Architecture: {arq}
Multi-Arch: same
Source: foo (1.0-1)
Version: 1.0-1+b1
Description: x
"""
OTROS = """Package: bar
Status: install ok installed
Maintainer: M <m@example.org>
Architecture: all
Version: 2.0
Description: x

Package: gone
Status: deinstall ok config-files
Maintainer: M <m@example.org>
Architecture: amd64
Version: 3.0
Description: x
"""
INDICE = """Package: {paquete}
Version: {version}
Architecture: {arq}
Filename: pool/main/x/{paquete}_{version}_{arq}.deb
SHA256: {sha}
Description: x
"""


class Paquetes(unittest.TestCase):
    """The build machine's packages, as dpkg and apt answer them, here from
    the database and index above (DPKG_ADMINDIR, APT_CONFIG)."""

    def setUp(self):
        d = tempfile.mkdtemp(prefix="descarga-test-")
        self.addCleanup(shutil.rmtree, d)
        for carpeta in ("dpkg/info", "dpkg/updates", "apt/lists/partial", "apt/cache"):
            os.makedirs(os.path.join(d, carpeta))
        archivos = {
            "dpkg/status": "\n".join([ESTADO.format(arq="amd64"), ESTADO.format(arq="arm64"), OTROS]),
            "dpkg/arch": "amd64\narm64\n",
            "dpkg/info/format": "1\n",
            # bar diverts amd64's libfoo.a: dpkg names the diversion first.
            "dpkg/diversions": "/usr/lib/x86_64-linux-gnu/libfoo.a\n/usr/lib/x86_64-linux-gnu/libfoo.a.bar\nbar\n",
            "dpkg/info/libfoo-dev:amd64.list": "/usr\n/usr/lib/x86_64-linux-gnu/libfoo.a\n",
            "dpkg/info/libfoo-dev:arm64.list": "/usr\n/usr/lib/aarch64-linux-gnu/libfoo.a\n",
            "dpkg/info/bar.list": "/usr\n/usr/lib/bar/crt[1].o\n",
            "sources.list": "deb [trusted=yes] http://deb.example.org/debian fixture main\n",
            "apt.conf": "".join(f'{k} "{v}";\n' for k, v in [
                ("Dir::State::status", f"{d}/dpkg/status"), ("Dir::State::Lists", f"{d}/apt/lists"),
                ("Dir::Cache", f"{d}/apt/cache"), ("Dir::Cache::pkgcache", ""), ("Dir::Cache::srcpkgcache", ""),
                ("Dir::Etc::SourceList", f"{d}/sources.list"), ("Dir::Etc::SourceParts", f"{d}/none"),
                ("APT::Architecture", "amd64")]) + 'APT::Architectures { "amd64"; "arm64"; };\n',
        }
        for arq, paquetes in [("amd64", [("libfoo-dev", "1.0-1+b1", "amd64"), ("bar", "1.9", "all"),
                                         ("bar", "2.0", "all")]),
                              ("arm64", [("libfoo-dev", "1.0-1+b1", "arm64")])]:
            archivos[f"apt/lists/deb.example.org_debian_dists_fixture_main_binary-{arq}_Packages"] = "\n".join(
                INDICE.format(paquete=p, version=v, arq=a, sha=descarga.suma(f"{p} {v} {a}".encode()))
                for p, v, a in paquetes)
        for nombre, texto in archivos.items():
            with open(os.path.join(d, nombre), "w") as f:
                f.write(texto)
        entorno = mock.patch.dict(os.environ, {"DPKG_ADMINDIR": f"{d}/dpkg", "APT_CONFIG": f"{d}/apt.conf"})
        entorno.start()
        self.addCleanup(entorno.stop)
        self.maquina = descarga.Maquina()

    def test_which_package_installed_a_path(self):
        self.assertEqual(self.maquina.duenos(["/usr/lib/x86_64-linux-gnu/libfoo.a", "/usr/lib/aarch64-linux-gnu/libfoo.a",
                                              "/usr/lib/bar/crt[1].o", "/usr/lib/bar/crt1.o", "/usr/lib/nothing.a"]), {
            "/usr/lib/x86_64-linux-gnu/libfoo.a": "libfoo-dev:amd64",
            "/usr/lib/aarch64-linux-gnu/libfoo.a": "libfoo-dev:arm64",
            "/usr/lib/bar/crt[1].o": "bar",
        })

    def test_an_installed_package(self):
        self.assertEqual(self.maquina.paquete("libfoo-dev:arm64"), {
            "paquete": "libfoo-dev", "version": "1.0-1+b1", "fuente": "foo", "version_fuente": "1.0-1",
            "arquitectura": "arm64"})
        self.assertEqual(self.maquina.paquete("bar"), {
            "paquete": "bar", "version": "2.0", "fuente": "bar", "version_fuente": "2.0", "arquitectura": "all"})
        for nombre in ["libfoo-dev", "gone", "nothing"]:  # two architectures; removed; unknown
            with self.subTest(nombre), self.assertRaises(descarga.Falta):
                self.maquina.paquete(nombre)

    def test_the_index_of_a_package(self):
        registros = self.maquina.indice([self.maquina.paquete("libfoo-dev:arm64"), self.maquina.paquete("bar")])
        self.assertEqual([(r["sha256"], r["archivo"]) for r in registros], [
            (descarga.suma(b"libfoo-dev 1.0-1+b1 arm64"), "libfoo-dev_1.0-1+b1_arm64.deb"),
            (descarga.suma(b"bar 2.0 all"), "bar_2.0_all.deb")])
        otra = dict(self.maquina.paquete("bar"), version="2.1")
        with self.assertRaises(descarga.Falta):
            self.maquina.indice([otra])


def registro():
    sha = "ab" * 32
    return {"programa": "morvane.exe", "morvane": ["CMakeFiles/morvane.dir/src/app/main.cpp.obj"],
            "componentes": [
                {"id": "tcl", "nombre": "Tcl", "licencia": "TCL", "entradas": MAPA_TCL,
                 "paquetes": [{"paquete": "tcl8.6", "version": "8.6.13+dfsg-2", "fuente": "tcl8.6",
                               "version_fuente": "8.6.13+dfsg-2", "arquitectura": "source", "sha256": sha,
                               "archivo": "tcl8.6_8.6.13+dfsg.orig.tar.gz"}],
                 "incluye": [{"id": "zlib", "nombre": "zlib", "version": "1.2.13", "licencia": "Zlib",
                              "ruta": "compat/zlib", "entradas": [MAPA_TCL[0]]}]},
                {"id": "stb", "nombre": descarga.COMPONENTE["stb"].nombre, "licencia": "MIT OR Unlicense", "entradas": [],
                 "paquetes": [{"paquete": "libstb-dev", "version": "0.0~git1-1", "fuente": "libstb",
                               "version_fuente": "0.0~git1-1", "arquitectura": "amd64", "sha256": "cd" * 32,
                               "archivo": "libstb-dev_0.0~git1-1_amd64.deb"}]},
                {"id": "gcc", "nombre": descarga.COMPONENTE["gcc"].nombre, "licencia": descarga.COMPONENTE["gcc"].licencia,
                 "entradas": [MAPA_GCC],
                 "paquetes": [{"paquete": "g++-mingw-w64-x86-64-posix", "version": "12.2.0-14+25.2",
                               "fuente": "gcc-mingw-w64", "version_fuente": "25.2", "arquitectura": "amd64",
                               "sha256": "ef" * 32, "archivo": "g++.deb"}]},
            ]}


MAPA_TCL = ["/cache/tk/lib/libtcl86.a(adler32.o)", "/cache/tk/lib/libtcl86.a(bn_mp_add.o)",
            "/cache/tk/lib/libtcl86.a(tclBasic.o)"]
MAPA_GCC = "/usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++.a(string-inst.o)"
# The map's CRT start file belongs to mingw-w64, left out of this record.
MAPA_SIN_CRT = MAPA.replace("LOAD /usr/lib/gcc/x86_64-w64-mingw32/12-posix/../../../../x86_64-w64-mingw32/lib/crt2.o\n", "")


class Entrega(unittest.TestCase):
    """A release folder of one zip: the archive, its components record, the
    SBOM written from them, SHA256SUMS."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="descarga-test-")
        self.addCleanup(shutil.rmtree, self.dir)
        self.zip = os.path.join(self.dir, "morvane-windows-x86_64.zip")
        self.componentes = os.path.join(self.dir, "morvane-windows-x86_64.componentes")
        self.mapa = os.path.join(self.dir, "morvane.map")
        with open(self.mapa, "w") as f:
            f.write(MAPA_SIN_CRT)
        with open(os.path.join(descarga.RAIZ, "LICENSE"), "rb") as f:
            self.licencia = f.read()
        self.avisos = "".join(f"== {c['nombre']}\n" for c in registro()["componentes"])

    def empacar(self, archivos=None, r=None):
        archivos = archivos if archivos is not None else {
            "morvane.exe": b"MZ program", "LICENSE.txt": self.licencia, "THIRD-PARTY-NOTICES.txt": self.avisos.encode()}
        with zipfile.ZipFile(self.zip, "w") as z:
            for n, datos in archivos.items():
                z.writestr(n, datos)
        with open(self.componentes, "w") as f:
            json.dump(r or registro(), f)

    def publicar(self, cambiar=lambda d: None):
        d = descarga.sbom([self.zip], "v1.0", 1797548171)
        cambiar(d)
        with open(os.path.join(self.dir, descarga.SBOM), "w") as f:
            json.dump(d, f)
        sumas = [(descarga.suma_de(os.path.join(self.dir, n)), n)
                 for n in (os.path.basename(self.zip), descarga.SBOM)]
        with open(os.path.join(self.dir, "SHA256SUMS"), "w") as f:
            f.write("".join(f"{s}  {n}\n" for s, n in sumas))
        return d

    def faltas_sbom(self, d):
        faltas = descarga.revisar_documento(d)
        return faltas or descarga.revisar_release(self.dir, d, {"morvane-windows-x86_64": self.componentes})[0]

    def test_the_sbom_names_each_part_and_what_tcl_bundles(self):
        self.empacar()
        d = self.publicar()
        self.assertEqual(self.faltas_sbom(d), [])
        por_id = {p["SPDXID"]: p for p in d["packages"]}
        del_programa = {(r["relationshipType"], por_id[r["relatedSpdxElement"]]["name"])
                        for r in d["relationships"] if r["spdxElementId"] == "SPDXRef-Program-morvane-windows-x86-64.zip"}
        self.assertEqual(del_programa, {("STATIC_LINK", "tcl8.6"), ("STATIC_LINK", "zlib"),
                                        ("CONTAINS", "libstb-dev"), ("STATIC_LINK", "g++-mingw-w64-x86-64-posix")})
        stb = next(p for p in d["packages"] if p["name"] == "libstb-dev")
        self.assertEqual((stb["licenseConcluded"], stb["licenseDeclared"]), ("Unlicense", "MIT OR Unlicense"))
        self.assertEqual(stb["externalRefs"][0]["referenceLocator"],
                         "pkg:deb/debian/libstb-dev@0.0~git1-1?arch=amd64")
        self.assertEqual(d["creationInfo"]["created"], "2026-12-17T22:56:11Z")

    def test_the_sbom_check_names_each_fault(self):
        def paquete(d, nombre):
            return next(p for p in d["packages"] if p["name"] == nombre)

        def sin_zlib(d):
            zlib = paquete(d, "zlib")["SPDXID"]
            d["relationships"] = [r for r in d["relationships"] if r["relatedSpdxElement"] != zlib]

        casos = [
            ("spdxVersion", lambda d: d.update(spdxVersion="SPDX-2.2"), "spdxVersion is not SPDX-2.3"),
            ("license", lambda d: paquete(d, "tcl8.6").update(licenseDeclared="MIT ANDD BSD"),
             "'licenseDeclared' is not an SPDX expression"),
            ("unknown license", lambda d: paquete(d, "tcl8.6").update(licenseConcluded="No-Such-License"),
             "'licenseConcluded' is not an SPDX expression"),
            ("checksum", lambda d: paquete(d, "tcl8.6")["checksums"][0].update(checksumValue="abc"), "malformed"),
            ("relationship type", lambda d: d["relationships"][0].update(relationshipType="HOLDS"),
             "relationship type unknown"),
            ("dangling", lambda d: d["relationships"][0].update(relatedSpdxElement="SPDXRef-nothing"),
             "names an unknown element"),
            ("twice", lambda d: d["packages"].append(copy.deepcopy(d["packages"][-1])), "used twice"),
            ("bundled part missing", sin_zlib, "the program's parts differ from its components record"),
            ("archive sum", lambda d: d["packages"][0]["checksums"][0].update(checksumValue="0" * 64),
             "is not that of SHA256SUMS"),
            ("created", lambda d: d["creationInfo"].update(created="2026-12-18 00:56"), "creationInfo.created"),
        ]
        self.empacar()
        for caso, cambiar, falta in casos:
            with self.subTest(caso):
                faltas = self.faltas_sbom(self.publicar(cambiar))
                self.assertTrue(any(falta in f for f in faltas), faltas)
        # LicenseRef-s of one's own are expressions too.
        self.assertEqual(self.faltas_sbom(self.publicar(
            lambda d: paquete(d, "tcl8.6").update(licenseDeclared="LicenseRef-Tcl AND MIT"))), [])

    def test_the_notices_check(self):
        def sin_seccion(a):
            a["THIRD-PARTY-NOTICES.txt"] = a["THIRD-PARTY-NOTICES.txt"].replace(b"== Tcl\n", b"")

        def seccion_de_mas(a):
            a["THIRD-PARTY-NOTICES.txt"] += ("== " + descarga.COMPONENTE["glibc"].nombre + "\n").encode()

        def entrada_perdida(r):
            r["componentes"][2]["entradas"] = []

        casos = [
            ("complete", lambda a: None, lambda r: None, None),
            ("no section", sin_seccion, lambda r: None, "has no section 'Tcl'"),
            ("section for nothing", seccion_de_mas, lambda r: None, "for nothing the program holds"),
            ("no LICENSE.txt", lambda a: a.pop("LICENSE.txt"), lambda r: None, "no LICENSE.txt"),
            ("another LICENSE.txt", lambda a: a.update({"LICENSE.txt": b"GPL"}), lambda r: None,
             "is not this repository's LICENSE"),
            ("an input of the map not in the record", lambda a: None, entrada_perdida, "does not match the link map"),
            ("no package", lambda a: None, lambda r: r["componentes"][0].update(paquetes=[]), "tcl has no package"),
        ]
        for caso, cambiar_archivo, cambiar_registro, falta in casos:
            with self.subTest(caso):
                archivos = {"morvane.exe": b"MZ", "LICENSE.txt": self.licencia,
                            "THIRD-PARTY-NOTICES.txt": self.avisos.encode()}
                r = registro()
                cambiar_archivo(archivos)
                cambiar_registro(r)
                self.empacar(archivos, r)
                faltas, _ = descarga.revisar_avisos(self.zip, self.mapa, self.componentes)
                if falta is None:
                    self.assertEqual(faltas, [])
                else:
                    self.assertTrue(any(falta in f for f in faltas), faltas)

    def test_a_stretch_of_a_notice(self):
        texto = "a\nGCC is Copyright (C)\nx\nunder GPL-3'.\ntail\n"
        self.assertEqual(descarga.tramo(texto, r"^GCC is Copyright", r"GPL-3'\.$", "f"),
                         "GCC is Copyright (C)\nx\nunder GPL-3'.\n")
        with self.assertRaises(descarga.Falta):
            descarga.tramo(texto.replace("GPL-3'.", "GPL-3"), r"^GCC is Copyright", r"GPL-3'\.$", "f")


if __name__ == "__main__":
    unittest.main()
