#!/usr/bin/env python3
"""What a download carries and owes, as JSON records: the components of its
program (from what the linker took, its map, and the build machine's
packages), the third-party notices, the release's SPDX SBOM and its check,
and the checks of each program's hardening and symbol versions. Each order
but the first is a script of its own in scripts/, which scripts/release runs.

  descarga.py avisos PROGRAM MAP TOOLKIT FOLDER COMPONENTS
      inside the build machine: LICENSE.txt and THIRD-PARTY-NOTICES.txt into
      FOLDER (the archive's, beside the program) and the components record
      (JSON) into COMPONENTS; fails when anything the program holds has no
      notice here.
  descarga.py check-notices ARCHIVE MAP COMPONENTS
      the archive against what the linker took (the program's link map) and
      the components record it was packed with; prints for each component
      how many inputs it gave and its notice.
  descarga.py sbom OUT ARCHIVE...
      the release's SPDX 2.3 document (each ARCHIVE with
      ARCHIVE-less-extension.componentes beside it), with MORVANE_VERSION
      and SOURCE_DATE_EPOCH.
  descarga.py check-sbom DIST [COMPONENTS...]
      SPDX 2.3's form, and that the SBOM describes each archive of
      SHA256SUMS with its program and every part of its components record.
  descarga.py check-hardening FILE...
      each program's hardening and symbol versions, read from its headers:
      one line per file with what it read, every fault named.
Each check fails when anything is missing, naming all that is.

Inside the build machines only Python's own library and python3-debian are
there, with dpkg and apt, which answer for the machine's packages; the
checks run on the host with pyelftools, pefile and license-expression, each
imported where used.
"""
import gzip
import hashlib
import json
import os
import re
import subprocess
import sys
import tarfile
import zipfile
from dataclasses import dataclass
from datetime import datetime, timezone

RAIZ = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# --- The components ---------------------------------------------------------

@dataclass(frozen=True)
class Componente:
    """One component a notice is given for, all its facts in one row."""
    id: str
    nombre: str        # the title a DJ reads
    licencia: str      # in SPDX terms
    aviso: list        # the body of its notice (AVISO_* below)
    concluida: str = ""  # the license Morvane takes, where it offers a choice
    # Its inputs: a library of the toolkit's (the start of its name, under
    # lib/), or what the Debian source packages matching FUENTES installed,
    # those of them whose archive's name matches ARCHIVOS.
    toolkit: str = ""
    fuentes: str = ""
    archivos: str = ""
    # Its version: that of a pinned source package (FUENTE, in
    # scripts/obra/fuentes.sha256) or header package (CABECERA: the package,
    # in scripts/obra/cabeceras.sha256, and what our sources include of it,
    # for header-only libraries leave no trace in the map); else that of the
    # packages its inputs came from.
    fuente: str = ""
    cabecera: tuple = ()
    # What its sources bundle into its library (INCLUIDOS_EN_TCL).
    incluye: list = ()


# What the Tcl sources bundle and build into Tcl's own library, told apart by
# the names of its members (Unix builds prefix zlib's with Z), with where
# the toolkit keeps the file that gives each one's version
# (scripts/toolkit: licencias/tcl8.6/).
INCLUIDOS_EN_TCL = [
    {"id": "zlib", "ruta": "compat/zlib",
     "miembros": re.compile(r"^Z?(adler32|compress|crc32|deflate|gz[a-z]+|infback|inffast|inflate|inftrees"
                            r"|trees|uncompr|zutil)\.(o|obj)$"),
     "version": ("zlib.h", re.compile(r'^#define ZLIB_VERSION "([^"]+)"', re.M)),
     # zlib.h carries the zlib license itself.
     "licencia": ("zlib.h", re.compile(r"(This notice may not be removed or altered from any source distribution)"),
                  "Zlib")},
    {"id": "libtommath", "ruta": "libtommath",
     "miembros": re.compile(r"^bn_[a-z0-9_]+\.(o|obj)$"),
     # Tcl's change log names each release of libtommath it took.
     "version": ("changes", re.compile(r"libtommath updated to release ([0-9.]+)")),
     "licencia": ("tommath.h", re.compile(r"SPDX-License-Identifier: (\S+)"), None)},
]

# A notice's body is its parts in order, each a text and then a file's
# whole or the lines of a stretch of it (from the first line matching one
# pattern through the next matching the other). The files: "licencias/NAME"
# is the toolkit's copy for the component (scripts/toolkit), "copyright" is
# Debian's copyright file of the package of the component's first input (or
# of its header package), an absolute path is the build machine's.
AVISO_TOOLKIT = [("Its license, license.terms, as in the sources built:\n\n", "licencias/license.terms", None),
                 ("\nDebian's copyright file of those sources, which names the parts they bundle:\n\n",
                  "licencias/copyright", None)]
AVISO_MINGW = [("Linked in from the MinGW-w64 runtime. Debian's copyright file of\n"
                "the package, which covers the runtime and winpthreads:\n\n", "copyright", None)]

# In the notices' order.
COMPONENTES = [
    Componente("tcl", "Tcl", "TCL", AVISO_TOOLKIT, toolkit="libtcl", fuente="tcl8.6", incluye=INCLUIDOS_EN_TCL),
    Componente("tk", "Tk", "TCL", AVISO_TOOLKIT, toolkit="libtk", fuente="tk8.6"),
    Componente("nlohmann-json", "JSON for Modern C++ (nlohmann/json)", "MIT",
               [("Compiled in from its headers. Debian's copyright file of the package:\n\n", "copyright", None)],
               cabecera=("nlohmann-json3-dev", "#include <nlohmann/")),
    # stb offers a choice; Morvane takes it as public domain.
    Componente("stb", "stb_image and stb_image_write (stb)", "MIT OR Unlicense",
               [("Compiled in from its headers. stb lets each user choose one of two\n"
                 "licenses; Morvane takes stb under the second, public domain\n"
                 "(the Unlicense). Both, as at the end of stb_image.h:\n\n", "/usr/include/stb/stb_image.h",
                 (r"^This software is available under 2 licenses",
                  r"^WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE\.$"))],
               concluida="Unlicense", cabecera=("libstb-dev", "#include <stb/")),
    Componente("gcc", "GCC runtime libraries (libstdc++, libgcc)", "GPL-3.0-or-later WITH GCC-exception-3.1",
               [("Linked in from the compiler's runtime. From Debian's copyright file of GCC:\n\n", "copyright",
                 (r"^GCC is Copyright", r"GPL-3'\.$")),
                ("\n", "copyright", (r"^The following runtime libraries", r"^ - libvtv$")),
                ("\n", "copyright", (r"^GCC RUNTIME LIBRARY EXCEPTION$", r"requirements of the license of GCC\.$"))],
               fuentes=r"gcc-([0-9]|mingw-w64$)"),
    Componente("glibc", "GNU C Library start-up files", "LGPL-2.1-or-later",
               [("Linked in: the C library's start-up code and the few functions it keeps\n"
                 "in static form. Those files carry an exception that permits linking them\n"
                 "into any program without restriction. Debian's copyright file:\n\n", "copyright", None)],
               fuentes=r"glibc$|cross-toolchain-base"),
    # winpthreads comes in the same package, also as libpthread.a.
    Componente("mingw-w64", "MinGW-w64 runtime", "ZPL-2.1 AND MIT AND BSD-3-Clause", AVISO_MINGW,
               fuentes=r"mingw-w64$", archivos=r"(?!libwinpthread|libpthread)"),
    Componente("winpthreads", "winpthreads (MinGW-w64)", "MIT AND BSD-3-Clause", AVISO_MINGW,
               fuentes=r"mingw-w64$", archivos=r"libwinpthread|libpthread"),
]
COMPONENTE = {c.id: c for c in COMPONENTES}


class Falta(Exception):
    """A fault that stops the step, its message for the log."""


def componente_de(archivo, real, fuente, toolkit):
    """The component an input belongs to: ARCHIVE as the map names it, REAL
    its real path, FUENTE the Debian source package it came from ("" for
    ours and the toolkit's). None when no notice is known for it."""
    for c in COMPONENTES:
        if c.toolkit and real.startswith(f"{toolkit}/lib/{c.toolkit}"):
            return c.id
    if not real.startswith("/") or real.startswith("/morvane/"):
        return "morvane"
    for c in COMPONENTES:
        if c.fuentes and re.match(c.fuentes, fuente) and re.match(c.archivos, os.path.basename(archivo)):
            return c.id
    return None


def entradas_del_mapa(texto):
    """The inputs the linker took into the program, from its map: each
    archive member it pulled in, as ARCHIVE(MEMBER), and each object file it
    loaded. Shared libraries stay outside the program and are left out (the
    map's list of those it kept, "As-needed library included...", too)."""
    entradas = set()
    miembros = False
    for linea in texto.splitlines():
        if linea.startswith("Archive member included"):
            miembros = True
            continue
        if re.match(r"^(As-needed library included|Discarded input sections|Allocating common symbols"
                    r"|Memory Configuration)", linea):
            miembros = False
        if miembros and linea and not linea[0].isspace():
            entradas.add(linea)
            continue
        if linea.startswith("LOAD "):
            f = linea.split()[1] if len(linea.split()) > 1 else ""
            if re.search(r"\.(o|obj)$", f):
                entradas.add(f)
    return sorted(entradas, key=lambda s: s.encode())


class Maquina:
    """The packages of the machine this runs in (the build machine), as dpkg
    and apt answer: which package installed a path, its version and source,
    and what the archive's index says of it."""

    @staticmethod
    def _pedir(orden, *args):
        """What ORDEN answers for ARGS (one call for all), and its errors;
        its status is not read: it fails when any one of them is unknown."""
        r = subprocess.run([orden, *args], capture_output=True, text=True, errors="surrogateescape")
        return r.stdout, r.stderr

    def duenos(self, rutas):
        """The package (as dpkg names it, with its architecture where it is
        Multi-Arch: same) that installed each of RUTAS: {path: package},
        without those no package installed."""
        if not rutas:
            return {}
        # Absolute paths without glob characters are looked up as they are.
        salida, _ = self._pedir("dpkg-query", "-S", *(re.sub(r"([*?\[\\])", r"\\\1", r) for r in rutas))
        duenos = {}
        for linea in salida.splitlines():
            paquetes, _, ruta = linea.partition(": ")
            if not linea.startswith("diversion by ") and ruta in rutas:
                duenos.setdefault(ruta, paquetes.split(", ")[0])
        return duenos

    def paquete(self, nombre):
        """The installed package NOMBRE[:ARCH] as a record: its version, source
        and source version, architecture."""
        campos = ("paquete", "version", "fuente", "version_fuente", "arquitectura", "estado")
        salida, _ = self._pedir("dpkg-query", "-W", "-f=${Package}\t${Version}\t${source:Package}\t"
                                "${source:Version}\t${Architecture}\t${db:Status-Status}\n", nombre)
        instalados = [dict(zip(campos, linea.split("\t"))) for linea in salida.splitlines()]
        instalados = [p for p in instalados if p.get("estado") == "installed"]
        if len(instalados) != 1:
            raise Falta(f"avisos: {nombre} is not installed once in the build machine")
        del instalados[0]["estado"]
        return instalados[0]

    def indice(self, registros):
        """Each record with the SHA-256 and file name that the archive's
        index gives its package (at its version and architecture)."""
        from debian import deb822
        pedidos = [f"{r['paquete']}:{r['arquitectura']}={r['version']}" for r in registros]
        salida, errores = self._pedir("apt-cache", "show", *pedidos) if pedidos else ("", "")
        hallados = {}
        for p in deb822.Packages.iter_paragraphs(salida.splitlines(), use_apt_pkg=False):
            hallados.setdefault((p.get("Package"), p.get("Version"), p.get("Architecture")), p)
        for r in registros:
            p = hallados.get((r["paquete"], r["version"], r["arquitectura"]), {})
            if not p.get("SHA256") or not p.get("Filename"):
                raise Falta(f"avisos: no SHA-256 for {r['paquete']}={r['version']} ({r['arquitectura']}) "
                            f"in the archive's index{': ' + errores.strip() if errores.strip() else ''}")
            r["sha256"], r["archivo"] = p["SHA256"], os.path.basename(p["Filename"])
        return registros

    def copyright(self, paquete):
        f = f"/usr/share/doc/{paquete.split(':')[0]}/copyright"
        if not os.path.isfile(f):
            raise Falta(f"avisos: no {f}")
        return leer(f)

    def changelog(self, paquete):
        """The source package and its version, from the first entry of the
        package's Debian changelog (a header package is unpacked, not
        installed: dpkg does not know it)."""
        from debian import changelog
        f = f"/usr/share/doc/{paquete}/changelog.Debian.gz"
        try:
            with gzip.open(f, "rt", encoding="utf-8") as g:
                c = changelog.Changelog(g.read(), max_blocks=1)
        except OSError:
            raise Falta(f"avisos: no changelog of {paquete}")
        return c.package, str(c.version)


def leer(ruta):
    with open(ruta, encoding="utf-8", errors="surrogateescape") as f:
        return f.read()


def suma(datos):
    return hashlib.sha256(datos).hexdigest()


def suma_de(ruta):
    with open(ruta, "rb") as f:
        return suma(f.read())


def linea_de_sumas(sumas, patron, donde):
    for linea in leer(sumas).splitlines():
        sha, _, archivo = linea.partition("  ")
        if re.fullmatch(patron, archivo):
            return sha, archivo
    raise Falta(f"avisos: no {donde} in {sumas}")


def de_fuente(fuente, sumas):
    """The record of a pinned source package: its upstream tarball and that
    tarball's sum."""
    sha, archivo = linea_de_sumas(sumas, re.escape(fuente) + r"_[^_]+\.orig\.tar\.[a-z0-9]+",
                                  f"upstream tarball of {fuente}")
    _, dsc = linea_de_sumas(sumas, re.escape(fuente) + r"_.*\.dsc", f"description of {fuente}")
    version = dsc[len(fuente) + 1:-len(".dsc")]
    return {"paquete": fuente, "version": version, "fuente": fuente, "version_fuente": version,
            "arquitectura": "source", "sha256": sha, "archivo": archivo}


def de_cabecera(paquete, sumas, maquina):
    """The record of a pinned header package; only its headers and documents
    are unpacked, so its source comes from its changelog."""
    sha, archivo = linea_de_sumas(sumas, re.escape(paquete) + r"_[^_]+_[^_]+\.deb", paquete)
    _, version, arq = archivo[:-len(".deb")].split("_")
    fuente, version_fuente = maquina.changelog(paquete)
    return {"paquete": paquete, "version": version, "fuente": fuente, "version_fuente": version_fuente,
            "arquitectura": arq, "sha256": sha, "archivo": archivo}


def incluidos_en_tcl(entradas, toolkit, incluidos=INCLUIDOS_EN_TCL):
    """What Tcl's sources bundle among the inputs of the tcl component, each
    with its version and license as in the sources built."""
    partes = []
    carpeta = os.path.join(toolkit, "licencias", "tcl8.6")
    for parte in incluidos:
        suyas = [e for e in entradas if parte["miembros"].match(re.sub(r"^.*\((.*)\)$", r"\1", e))]
        if not suyas:
            continue
        valores = []
        for archivo, patron in (parte["version"], parte["licencia"][:2]):
            ruta = os.path.join(carpeta, archivo)
            # The last match: a change log names each release taken, oldest first.
            m = patron.findall(leer(ruta)) if os.path.isfile(ruta) else []
            if not m:
                raise Falta(f"avisos: no '{patron.pattern}' in {ruta} (a toolkit built before it kept it)")
            valores.append(m[-1])
        partes.append({"id": parte["id"], "nombre": parte["id"], "version": valores[0],
                       "licencia": parte["licencia"][2] or valores[1], "ruta": parte["ruta"],
                       "entradas": suyas})
    return partes


def componentes(programa, mapa, toolkit, maquina=None, fuentes=None, cabeceras=None, src=None):
    """The components record of PROGRAM: each component, in the notices'
    order, with the packages it came from and the inputs of the map it gave
    (none for those compiled in from headers)."""
    maquina = maquina or Maquina()
    fuentes = fuentes or os.path.join(RAIZ, "scripts/obra/fuentes.sha256")
    cabeceras = cabeceras or os.path.join(RAIZ, "scripts/obra/cabeceras.sha256")
    src = src or os.path.join(RAIZ, "src")
    if not os.path.isfile(mapa) or not os.path.getsize(mapa):
        raise Falta(f"avisos: no link map {mapa}")
    todas = entradas_del_mapa(leer(mapa))
    # A member is classed by its archive, each archive once; dpkg is asked
    # once for all the archives that neither we nor the toolkit made.
    reales = {}
    for entrada in todas:
        archivo = entrada.split("(", 1)[0]
        reales.setdefault(archivo, os.path.realpath(os.path.join(os.path.dirname(programa), archivo)))
    duenos = maquina.duenos([r for r in dict.fromkeys(reales.values())
                             if not (r.startswith(toolkit + "/") or r.startswith("/morvane/"))])
    registros = {p: maquina.paquete(p) for p in dict.fromkeys(duenos.values())}
    entradas, paquetes, sin = {}, {}, []
    for entrada in todas:
        archivo = entrada.split("(", 1)[0]
        real = reales[archivo]
        paquete = duenos.get(real, "")
        fuente = registros[paquete]["fuente"] if paquete else ""
        cid = componente_de(archivo, real, fuente, toolkit)
        if cid is None:
            sin.append(real + (f" (package {paquete}, source {fuente})" if paquete else ""))
            continue
        entradas.setdefault(cid, []).append(entrada)
        if paquete:
            paquetes.setdefault(cid, [])
            if paquete not in paquetes[cid]:
                paquetes[cid].append(paquete)
    if sin:
        raise Falta("\n".join(f"avisos: no notice for what {os.path.basename(programa)} holds from {s}"
                              for s in dict.fromkeys(sin)))
    if "tcl" not in entradas or "tk" not in entradas:
        raise Falta(f"avisos: the map {mapa} shows no Tcl/Tk: not the map of this program")
    fuentes_src = "".join(leer(os.path.join(d, f)) for d, _, fs in os.walk(src) for f in fs)
    lista = []
    for comp in COMPONENTES:
        cid = comp.id
        if comp.cabecera and comp.cabecera[1] in fuentes_src:
            suyos = [de_cabecera(comp.cabecera[0], cabeceras, maquina)]
        elif cid not in entradas:
            continue
        elif comp.fuente:
            suyos = [de_fuente(comp.fuente, fuentes)]
        else:
            suyos = maquina.indice([dict(registros[p]) for p in sorted(paquetes.get(cid, []), key=str.encode)])
        c = {"id": cid, "nombre": comp.nombre, "licencia": comp.licencia, "paquetes": suyos,
             "entradas": entradas.get(cid, []),
             # The package whose copyright file the notice quotes: that of
             # the component's first input.
             "paquetes_por_entrada": paquetes.get(cid, [])}
        if comp.incluye:
            c["incluye"] = incluidos_en_tcl(c["entradas"], toolkit, comp.incluye)
        lista.append(c)
    return {"programa": os.path.basename(programa), "morvane": entradas.get("morvane", []),
            "componentes": lista}


# --- The notices ------------------------------------------------------------

def tramo(texto, inicio, fin, donde):
    """The lines of TEXTO from the first match of INICIO through the next
    match of FIN; fails when they are not there (a file that changed its
    form)."""
    lineas, dentro = [], False
    for linea in texto.split("\n"):
        if not dentro and re.search(inicio, linea):
            dentro = True
        if dentro:
            lineas.append(linea)
            if re.search(fin, linea):
                return "\n".join(lineas) + "\n"
    raise Falta(f"avisos: '{inicio}' ... '{fin}' not found in {donde}")


def texto_de(c, toolkit, maquina):
    """The body of one component's notice."""
    comp = COMPONENTE[c["id"]]
    paquete = (c["paquetes_por_entrada"] or [comp.cabecera[0] if comp.cabecera else ""])[0]
    texto = []
    for antes, archivo, entre in comp.aviso:
        if archivo == "copyright":
            archivo, contenido = f"/usr/share/doc/{paquete.split(':')[0]}/copyright", maquina.copyright(paquete)
        else:
            if archivo.startswith("licencias/"):
                archivo = os.path.join(toolkit, "licencias", comp.fuente, archivo[len("licencias/"):])
            contenido = leer(archivo)
        texto += [antes, tramo(contenido, *entre, archivo) if entre else contenido]
    return "".join(texto)


def avisos(registro, toolkit, maquina):
    """THIRD-PARTY-NOTICES.txt of the program the record describes."""
    p = registro["programa"]
    partes = [f"Third-party notices of {p}\n\n{p} is Morvane's own code (LICENSE.txt) with the following "
              "built in,\neach under its own license, whose notice follows:\n\n"]
    for c in registro["componentes"]:
        partes.append(f"  - {c['nombre']} {c['paquetes'][0]['version']}: {c['licencia']}\n")
    for c in registro["componentes"]:
        raya = "=" * 72
        partes.append(f"\n{raya}\n== {c['nombre']}\n{raya}\n\n")
        partes.append(texto_de(c, toolkit, maquina))
    return "".join(partes)


def escribir(ruta, datos):
    """Written beside and renamed, so a failed step leaves no half file."""
    modo = "wb" if isinstance(datos, bytes) else "w"
    with open(ruta + ".tmp", modo, **({} if modo == "wb" else {"encoding": "utf-8",
                                                             "errors": "surrogateescape"})) as f:
        f.write(datos)
    os.replace(ruta + ".tmp", ruta)


def json_texto(d):
    return json.dumps(d, indent=2, ensure_ascii=False) + "\n"


def orden_avisos(programa, mapa, toolkit, carpeta, salida):
    maquina = Maquina()
    registro = componentes(programa, mapa, toolkit, maquina)
    texto = avisos(registro, toolkit, maquina)
    escribir(salida, json_texto(registro))
    escribir(os.path.join(carpeta, "THIRD-PARTY-NOTICES.txt"), texto)
    with open(os.path.join(RAIZ, "LICENSE"), "rb") as f:
        escribir(os.path.join(carpeta, "LICENSE.txt"), f.read())


# --- What an archive holds ---------------------------------------------------

def contenido(archivo):
    """The files of a .tar.gz or .zip: {path: bytes}."""
    if archivo.endswith(".tar.gz"):
        with tarfile.open(archivo, "r:gz") as t:
            return {m.name: t.extractfile(m).read() for m in t.getmembers() if m.isfile()}
    if archivo.endswith(".zip"):
        with zipfile.ZipFile(archivo) as z:
            return {n: z.read(n) for n in z.namelist() if not n.endswith("/")}
    raise Falta(f"{archivo} is neither .tar.gz nor .zip")


def programa_de(archivos, donde):
    for n in sorted(archivos):
        if os.path.basename(n) in ("morvane", "morvane.exe"):
            return n
    raise Falta(f"{os.path.basename(donde)}: no program inside")


def leer_componentes(ruta):
    try:
        with open(ruta, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        raise Falta(f"cannot read the components record {ruta}: {e}")


def revisar_avisos(archivo, mapa, ruta_componentes):
    """A notice for everything built into the program: the record covers
    every input of the map and nothing else; the archive holds LICENSE.txt
    (ours) and THIRD-PARTY-NOTICES.txt beside the program, with a section
    for each component but ours and none for anything it does not hold;
    each component has its packages. Returns the faults and the report."""
    faltas, informe = [], []
    nombre = os.path.basename(archivo)
    archivos = contenido(archivo)
    programa = programa_de(archivos, archivo)
    carpeta = os.path.dirname(programa)
    junto = {f: archivos.get(os.path.join(carpeta, f), b"") for f in ("LICENSE.txt", "THIRD-PARTY-NOTICES.txt")}
    for f, datos in junto.items():
        if not datos:
            faltas.append(f"no {f} beside the program")
    if faltas:
        return faltas, informe
    with open(os.path.join(RAIZ, "LICENSE"), "rb") as f:
        if junto["LICENSE.txt"] != f.read():
            faltas.append("LICENSE.txt is not this repository's LICENSE")
    r = leer_componentes(ruta_componentes)
    del_mapa = set(entradas_del_mapa(leer(mapa)))
    de_lista = set(r.get("morvane", [])) | {e for c in r["componentes"] for e in c.get("entradas", [])}
    if del_mapa != de_lista:
        faltas.append("the component record does not match the link map: in the map only "
                      f"{sorted(del_mapa - de_lista)}, in the record only {sorted(de_lista - del_mapa)}")
    secciones = re.findall(r"^== (.*)$", junto["THIRD-PARTY-NOTICES.txt"].decode("utf-8", "replace"), re.M)
    informe.append(f"{nombre}: what the linker put into {os.path.basename(programa)}, and its notice")
    informe.append(f"  {'morvane':<13} {len(r.get('morvane', [])):4d} inputs  Morvane (LICENSE.txt)")
    nombres = set()
    for c in r["componentes"]:
        cid = c["id"]
        n = COMPONENTE[cid].nombre if cid in COMPONENTE else None
        if not n or c.get("nombre") != n:
            faltas.append(f"{cid} has no notice known")
            continue
        nombres.add(n)
        cuantas = len(c.get("entradas", []))
        de_que = f"{cuantas:4d} inputs " if cuantas else f"{'-':>4}        "
        informe.append(f"  {cid:<13} {de_que} {n}" + ("" if cuantas else " (compiled in from its headers)"))
        for p in c.get("incluye", []):
            informe.append(f"    {p['id']:<11} {len(p['entradas']):4d} inputs  {p['nombre']} {p['version']},"
                           f" bundled in Tcl's sources ({p['ruta']}): {p['licencia']}")
        if n not in secciones:
            faltas.append(f"THIRD-PARTY-NOTICES.txt has no section '{n}'")
        if not c.get("paquetes"):
            faltas.append(f"{cid} has no package in {os.path.basename(ruta_componentes)}")
    for s in secciones:
        if s not in nombres:
            faltas.append(f"THIRD-PARTY-NOTICES.txt has a section '{s}' for nothing the program holds")
    return [f"{nombre}: {f}" for f in faltas], informe


# --- The SBOM ----------------------------------------------------------------

SBOM = "morvane.spdx.json"
PROPIOS = "Organization: The Morvane developers"


def id_spdx(texto):
    return "SPDXRef-" + re.sub(r"[^A-Za-z0-9.-]", "-", texto)


def purl(paquete, version, arq):
    """A package URL for a Debian package, its version encoded."""
    v = version.replace("%", "%25").replace("+", "%2B").replace(":", "%3A")
    return f"pkg:deb/debian/{paquete}@{v}?arch={arq}"


def paquete_spdx(spdxid, nombre, version, fichero, sha, concluida, declarada, copyright, proposito,
                 info=None, localizador=None):
    p = {"SPDXID": spdxid, "name": nombre, "versionInfo": version}
    if fichero:
        p["packageFileName"] = fichero
    p.update({"downloadLocation": "NOASSERTION", "filesAnalyzed": False})
    if sha:
        p["checksums"] = [{"algorithm": "SHA256", "checksumValue": sha}]
    p.update({"licenseConcluded": concluida, "licenseDeclared": declarada, "copyrightText": copyright,
              "primaryPackagePurpose": proposito})
    if info is None:
        p["supplier"] = PROPIOS
    else:
        p["sourceInfo"] = info
        if localizador:
            p["externalRefs"] = [{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                                  "referenceLocator": localizador}]
    return p


def sbom(archivos, version, epoca):
    """The release's SPDX 2.3 document: each archive with its program and what
    the program holds, from the components record it was packed with.
    Statically linked code is a STATIC_LINK of the program; code compiled in
    from headers is CONTAINS. It depends on the commit's version and time
    and the files' sums alone."""
    copyright_propio = next(linea for linea in leer(os.path.join(RAIZ, "LICENSE")).splitlines()
                            if linea.startswith("Copyright"))
    paquetes, relaciones, describe, hechos = [], [], [], set()

    def relacion(a, tipo, b):
        relaciones.append({"spdxElementId": a, "relationshipType": tipo, "relatedSpdxElement": b})

    sumas = []
    for archivo in archivos:
        nombre = os.path.basename(archivo)
        base = re.sub(r"\.(tar\.gz|zip)$", "", archivo)
        r = leer_componentes(base + ".componentes")
        contenidos = contenido(archivo)
        programa = programa_de(contenidos, archivo)
        with open(archivo, "rb") as f:
            sumas.append(suma(f.read()))
        id_archivo, id_programa = id_spdx(f"Archive-{nombre}"), id_spdx(f"Program-{nombre}")
        paquetes.append(paquete_spdx(id_archivo, nombre, version, nombre, sumas[-1], "NOASSERTION", "MIT",
                                     copyright_propio, "ARCHIVE"))
        paquetes.append(paquete_spdx(id_programa, "morvane", version, programa, suma(contenidos[programa]),
                                     "NOASSERTION", "MIT", copyright_propio, "APPLICATION"))
        describe.append(id_archivo)
        relacion("SPDXRef-DOCUMENT", "DESCRIBES", id_archivo)
        relacion(id_archivo, "CONTAINS", id_programa)
        for c in r["componentes"]:
            for p in c["paquetes"]:
                id_c = id_spdx(f"Package-{p['paquete']}-{p['version']}-{p['arquitectura']}")
                if id_c not in hechos:
                    hechos.add(id_c)
                    if p["arquitectura"] == "source":
                        info = (f"{c['nombre']}: built from the Debian source package {p['fuente']} "
                                f"{p['version_fuente']}; the checksum is its upstream tarball's")
                    else:
                        info = (f"{c['nombre']}: Debian package {p['paquete']} {p['version']} ({p['arquitectura']}), "
                                f"from the source package {p['fuente']} {p['version_fuente']}; "
                                "the checksum is the package's")
                    comp = COMPONENTE.get(c["id"])
                    paquetes.append(paquete_spdx(
                        id_c, p["paquete"], p["version"], p["archivo"], p["sha256"],
                        (comp and comp.concluida) or c["licencia"], c["licencia"], "NOASSERTION", "LIBRARY",
                        info, purl(p["paquete"], p["version"], p["arquitectura"])))
                relacion(id_programa, "STATIC_LINK" if c.get("entradas") else "CONTAINS", id_c)
            # What the sources of a component bundle, built into its library.
            for parte in c.get("incluye", []):
                fuente = c["paquetes"][0]
                id_p = id_spdx(f"Package-{parte['nombre']}-{parte['version']}-in-{fuente['paquete']}-"
                               f"{fuente['version']}")
                if id_p not in hechos:
                    hechos.add(id_p)
                    paquetes.append(paquete_spdx(
                        id_p, parte["nombre"], parte["version"], None, None, parte["licencia"],
                        parte["licencia"], "NOASSERTION", "LIBRARY",
                        f"{parte['nombre']}: bundled in the sources of {c['nombre']} ({parte['ruta']} of the "
                        f"Debian source package {fuente['fuente']} {fuente['version_fuente']}) and built into "
                        f"its library"))
                relacion(id_programa, "STATIC_LINK", id_p)
    espacio = hashlib.sha256("".join(s + "\n" for s in sumas).encode()).hexdigest()[:32]
    return {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": f"morvane-{version}",
        # Unique per release: the version and the sums of what it describes.
        "documentNamespace": f"https://spdx.org/spdxdocs/morvane-{version}-{espacio}",
        "creationInfo": {"created": datetime.fromtimestamp(epoca, timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
                         "creators": [PROPIOS, "Tool: morvane-scripts-sbom"]},
        "documentDescribes": describe,
        "packages": paquetes,
        "relationships": relaciones,
    }


# The relationship types and package purposes of SPDX 2.3 (its JSON schema's
# enumerations).
TIPOS = set("""DESCRIBES DESCRIBED_BY CONTAINS CONTAINED_BY DEPENDS_ON DEPENDENCY_OF DEPENDENCY_MANIFEST_OF
BUILD_DEPENDENCY_OF DEV_DEPENDENCY_OF OPTIONAL_DEPENDENCY_OF PROVIDED_DEPENDENCY_OF TEST_DEPENDENCY_OF
RUNTIME_DEPENDENCY_OF EXAMPLE_OF GENERATES GENERATED_FROM ANCESTOR_OF DESCENDANT_OF VARIANT_OF
DISTRIBUTION_ARTIFACT PATCH_FOR PATCH_APPLIED COPY_OF FILE_ADDED FILE_DELETED FILE_MODIFIED
EXPANDED_FROM_ARCHIVE DYNAMIC_LINK STATIC_LINK DATA_FILE_OF TEST_CASE_OF BUILD_TOOL_OF DEV_TOOL_OF TEST_OF
TEST_TOOL_OF DOCUMENTATION_OF OPTIONAL_COMPONENT_OF METAFILE_OF PACKAGE_OF AMENDS PREREQUISITE_FOR
HAS_PREREQUISITE REQUIREMENT_DESCRIPTION_FOR SPECIFICATION_FOR OTHER""".split())
PROPOSITOS = set("APPLICATION FRAMEWORK LIBRARY CONTAINER OPERATING-SYSTEM DEVICE FIRMWARE SOURCE ARCHIVE FILE "
                 "INSTALL OTHER".split())
LARGO = {"SHA1": 40, "SHA224": 56, "SHA256": 64, "SHA384": 96, "SHA512": 128, "MD5": 32}


def revisar_documento(d):
    """The fields SPDX 2.3 requires of a JSON document and its packages, in
    their forms, and that every relationship names elements of it (Debian
    packages no SPDX validator). Returns the faults."""
    from license_expression import get_spdx_licensing
    licencias = get_spdx_licensing()
    faltas = []
    falta = faltas.append

    def cadena(obj, campo, donde):
        v = obj.get(campo)
        if not isinstance(v, str) or not v.strip():
            falta(f"{donde}: '{campo}' missing or empty")
            return ""
        return v

    for campo, valor in (("spdxVersion", "SPDX-2.3"), ("dataLicense", "CC0-1.0"), ("SPDXID", "SPDXRef-DOCUMENT")):
        if d.get(campo) != valor:
            falta(f"the document's {campo} is not {valor}")
    cadena(d, "name", "document")
    ns = cadena(d, "documentNamespace", "document")
    if ns and (not re.match(r"^[a-z][a-z0-9+.-]*://\S+$", ns) or "#" in ns):
        falta(f"documentNamespace is not a URI without '#': {ns}")
    ci = d.get("creationInfo") or {}
    try:
        datetime.strptime(ci.get("created", ""), "%Y-%m-%dT%H:%M:%SZ")
    except ValueError:
        falta("creationInfo.created is not YYYY-MM-DDThh:mm:ssZ")
    creadores = ci.get("creators") or []
    if not creadores or not all(re.match(r"^(Person|Organization|Tool): \S", c) for c in creadores):
        falta("creationInfo.creators missing, or one is not 'Person: ', 'Organization: ' or 'Tool: '")
    ids = {"SPDXRef-DOCUMENT"}
    for p in d.get("packages") or []:
        donde = f"package {p.get('name', '?')}"
        pid = cadena(p, "SPDXID", donde)
        if pid and not re.fullmatch(r"SPDXRef-[A-Za-z0-9.-]+", pid):
            falta(f"{donde}: SPDXID '{pid}' is not SPDXRef-[A-Za-z0-9.-]+")
        if pid in ids:
            falta(f"{donde}: SPDXID '{pid}' used twice")
        ids.add(pid)
        cadena(p, "name", donde)
        dl = cadena(p, "downloadLocation", donde)
        if dl and dl not in ("NONE", "NOASSERTION") and "://" not in dl:
            falta(f"{donde}: downloadLocation is neither a URL nor NONE/NOASSERTION")
        if p.get("filesAnalyzed", True) is not False and not p.get("packageVerificationCode"):
            falta(f"{donde}: files analyzed but no packageVerificationCode")
        for c in p.get("checksums") or []:
            alg, val = c.get("algorithm"), c.get("checksumValue", "")
            if alg not in LARGO or not re.fullmatch(f"[0-9a-f]{{{LARGO.get(alg, 0)}}}", val):
                falta(f"{donde}: checksum {alg} {val} malformed")
        for campo in ("licenseConcluded", "licenseDeclared"):
            v = p.get(campo)
            if v is None or v in ("NONE", "NOASSERTION"):
                continue
            # Listed SPDX identifiers, or LicenseRef-s of our own.
            info = licencias.validate(v)
            desconocidas = [k for k in info.invalid_symbols if not str(k).startswith("LicenseRef-")]
            if info.errors and (desconocidas or not info.invalid_symbols):
                falta(f"{donde}: '{campo}' is not an SPDX expression: {v}")
        if "primaryPackagePurpose" in p and p["primaryPackagePurpose"] not in PROPOSITOS:
            falta(f"{donde}: primaryPackagePurpose {p['primaryPackagePurpose']} unknown")
        for r in p.get("externalRefs") or []:
            if r.get("referenceCategory") not in ("SECURITY", "PACKAGE-MANAGER", "PERSISTENT-ID", "OTHER") \
                    or not r.get("referenceType") or not r.get("referenceLocator"):
                falta(f"{donde}: externalRef malformed: {r}")
    for r in d.get("relationships") or []:
        if r.get("spdxElementId") not in ids or r.get("relatedSpdxElement") not in ids:
            falta(f"relationship names an unknown element: {r}")
        if r.get("relationshipType") not in TIPOS:
            falta(f"relationship type unknown: {r}")
    for e in d.get("documentDescribes") or []:
        if e not in ids:
            falta(f"documentDescribes names an unknown element: {e}")
    return faltas


def partes_esperadas(r):
    """What the SBOM must say a program holds: (name, version, SHA-256) of
    each package of its components record and of what they bundle."""
    esperadas = set()
    for c in r["componentes"]:
        esperadas |= {(p["paquete"], p["version"], p["sha256"]) for p in c["paquetes"]}
        esperadas |= {(p["nombre"], p["version"], None) for p in c.get("incluye", [])}
    return esperadas


def revisar_release(dist, d, componentes_por_base):
    """What this release needs of its SBOM: each archive of SHA256SUMS is
    described, with that SHA-256, and CONTAINS its program, which holds
    (STATIC_LINK or CONTAINS) each part of the archive's components record;
    SHA256SUMS lists the SBOM itself, with its sum. Returns the faults and
    the report."""
    faltas, informe = [], []
    with open(os.path.join(dist, "SHA256SUMS")) as f:
        sumas = {n: s for s, n in (linea.split() for linea in f if linea.strip())}
    if sumas.get(SBOM) != suma_de(os.path.join(dist, SBOM)):
        faltas.append(f"SHA256SUMS does not list {SBOM} with its sum")
    por_id = {p["SPDXID"]: p for p in d.get("packages", []) if "SPDXID" in p}
    rel = d.get("relationships", [])

    def hijos(pid, tipos):
        return [por_id[r["relatedSpdxElement"]] for r in rel
                if r.get("spdxElementId") == pid and r.get("relationshipType") in tipos
                and r.get("relatedSpdxElement") in por_id]

    descritos = {por_id[e]["name"]: por_id[e] for e in d.get("documentDescribes", []) if e in por_id}
    archivos = [n for n in sumas if n != SBOM]
    pendientes = dict(componentes_por_base)
    for n in archivos:
        p = descritos.get(n)
        if not p:
            faltas.append(f"{n} is not described")
            continue
        if [c.get("checksumValue") for c in p.get("checksums", [])] != [sumas[n]]:
            faltas.append(f"{n}: its SHA-256 in the SBOM is not that of SHA256SUMS")
        programas = hijos(p["SPDXID"], {"CONTAINS"})
        if len(programas) != 1:
            faltas.append(f"{n}: CONTAINS {len(programas)} programs, not one")
            continue
        partes = {(c["name"], c.get("versionInfo"), (c.get("checksums") or [{}])[0].get("checksumValue"))
                  for c in hijos(programas[0]["SPDXID"], {"STATIC_LINK", "CONTAINS"})}
        ruta = pendientes.pop(re.sub(r"\.(tar\.gz|zip)$", "", n), None)
        if ruta:
            esperadas = partes_esperadas(leer_componentes(ruta))
            if esperadas != partes:
                faltas.append(f"{n}: the program's parts differ from its components record: "
                              f"missing {sorted(esperadas - partes, key=str)}, extra {sorted(partes - esperadas, key=str)}")
        informe.append(f"{n}: {programas[0].get('packageFileName')} with {len(partes)} parts")
        informe += [f"  {nombre} {version}" for nombre, version, _ in sorted(partes, key=str)]
    if not archivos:
        faltas.append("SHA256SUMS lists no archive")
    for base in pendientes:
        faltas.append(f"{base}.componentes names no archive of SHA256SUMS")
    return faltas, informe


# --- Hardening and symbol versions -------------------------------------------

GLIBC_MAXIMA = (2, 31)  # Debian 11, Ubuntu 20.04
PACIASP = 0xD503233F    # signs the return address at a function's entry (PAC)


def version_glibc(texto):
    return tuple(int(x) for x in texto.split("_", 1)[1].split("."))


def datos_elf(ruta):
    """What the ELF checks read, from the file's headers (pyelftools): its
    processor and type, its segments' types and flags, its dynamic tags, its
    dynamic symbols and their versions, its BTI mark and its code."""
    from elftools.elf.elffile import ELFFile
    from elftools.elf.dynamic import DynamicSection
    from elftools.elf.gnuversions import GNUVerNeedSection, GNUVerDefSection
    from elftools.elf.sections import NoteSection
    with open(ruta, "rb") as f:
        e = ELFFile(f)
        d = {"maquina": e["e_machine"], "tipo": e["e_type"], "segmentos": {}, "dinamica": {},
             "simbolos": set(), "versiones": set(), "bti": False, "texto": b""}
        for s in e.iter_segments():
            d["segmentos"].setdefault(s["p_type"], s["p_flags"])
        for s in e.iter_sections():
            if isinstance(s, DynamicSection):
                for t in s.iter_tags():
                    d["dinamica"].setdefault(t.entry.d_tag, t.entry.d_val)
            elif s.name == ".dynsym":
                d["simbolos"] = {sim.name for sim in s.iter_symbols()}
            elif isinstance(s, (GNUVerNeedSection, GNUVerDefSection)):
                for _, auxiliares in s.iter_versions():
                    d["versiones"] |= {a.name for a in auxiliares}
            elif isinstance(s, NoteSection):
                for n in s.iter_notes():
                    if n["n_type"] == "NT_GNU_PROPERTY_TYPE_0":
                        for prop in n["n_desc"]:
                            # Older pyelftools name no AArch64 property: its number.
                            if prop.pr_type in ("GNU_PROPERTY_AARCH64_FEATURE_1_AND", 0xC0000000) \
                                    and isinstance(prop.pr_data, int) and prop.pr_data & 1:
                                d["bti"] = True
            if s.name == ".text":
                d["texto"] = s.data()
    return d


def inmediata(dinamica):
    """Every symbol bound at start-up (BIND_NOW), however the linker marked
    it: its own tag, DF_BIND_NOW in FLAGS or DF_1_NOW in FLAGS_1."""
    return "DT_BIND_NOW" in dinamica or bool(dinamica.get("DT_FLAGS", 0) & 0x8) \
        or bool(dinamica.get("DT_FLAGS_1", 0) & 0x1)


def firmadas(texto):
    """Functions that sign their return address: paciasp as aligned words of
    .text (AArch64 instructions are 4 bytes, little-endian here)."""
    objetivo = PACIASP.to_bytes(4, "little")
    return sum(1 for i in range(0, len(texto) - 3, 4) if texto[i:i + 4] == objetivo)


def fortificadas(simbolos):
    return sum(1 for s in simbolos if re.fullmatch(r"__[a-z0-9_]+_chk", s) and s != "__stack_chk_fail")


def max_glibc(versiones):
    return max((version_glibc(v) for v in versiones if re.fullmatch(r"GLIBC_[0-9]+(\.[0-9]+)+", v)), default=(0,))


# The named checks of each format and architecture: a name, and what it
# reads from the file's headers, giving a fault or None; each that passes
# adds its name to the file's report line. Those of ELF are Debian's
# hardening-check's (PIE, stack protector, fortified calls, RELRO and
# immediate binding), read from the same headers, and our own.
CHEQUEOS_ELF = [
    # An executable of type DYN, with its program headers mapped (a shared
    # library has none) and an interpreter.
    ("PIE", lambda d: None if d["tipo"] == "ET_DYN" and {"PT_PHDR", "PT_INTERP"} <= d["segmentos"].keys()
     else "not a position-independent executable"),
    ("full RELRO", lambda d: None if "PT_GNU_RELRO" in d["segmentos"] and inmediata(d["dinamica"])
     else "no full RELRO (GNU_RELRO and BIND_NOW)"),
    ("NX stack", lambda d: None if d["segmentos"].get("PT_GNU_STACK") == 6  # PF_R | PF_W
     else "the stack is executable or unmarked (GNU_STACK)"),
    ("stack protector", lambda d: None if "__stack_chk_fail" in d["simbolos"]
     else "no stack protector (__stack_chk_fail)"),
    ("fortified calls", lambda d: None if fortificadas(d["simbolos"]) else "no fortified calls (__*_chk)"),
    ("glibc ceiling", lambda d: None if max_glibc(d["versiones"]) <= GLIBC_MAXIMA else
     "needs GLIBC_{}, above GLIBC_{}".format(".".join(map(str, max_glibc(d["versiones"]))),
                                             ".".join(map(str, GLIBC_MAXIMA)))),
    ("own C++ runtime", lambda d: None if not any(re.match(r"^(GLIBCXX_|CXXABI_|GCC_[0-9])", v)
                                                  for v in d["versiones"])
     else "needs the system's C++ runtime (GLIBCXX_, CXXABI_ or GCC_ versions)"),
]
CHEQUEOS_AARCH64 = [
    ("PAC", lambda d: None if firmadas(d["texto"]) else "no signed return addresses (PAC: no paciasp in .text)"),
]
# The PE flags' values, from the PE format.
CHEQUEOS_PE = [
    ("HIGH_ENTROPY_VA", lambda pe: None if pe["caracteristicas"] & 0x20 else "no HIGH_ENTROPY_VA"),
    ("DYNAMIC_BASE", lambda pe: None if pe["caracteristicas"] & 0x40 else "no DYNAMIC_BASE"),
    ("NX_COMPAT", lambda pe: None if pe["caracteristicas"] & 0x100 else "no NX_COMPAT"),
    # Without relocations the loader cannot move the program: ASLR in name only.
    (".reloc", lambda pe: None if ".reloc" in pe["secciones"] else "no .reloc section: DYNAMIC_BASE without relocations"),
]


def datos_pe(ruta):
    import pefile
    pe = pefile.PE(ruta, fast_load=True)
    try:
        return {"caracteristicas": pe.OPTIONAL_HEADER.DllCharacteristics,
                "secciones": {s.Name.rstrip(b"\0").decode("ascii", "replace") for s in pe.sections}}
    finally:
        pe.close()


def revisar_endurecimiento(ruta):
    """The faults of one program, as (check, what is missing), and its
    report line."""
    if not os.path.isfile(ruta):
        return [("file", "no such file")], ""
    with open(ruta, "rb") as f:
        magia = f.read(4)
    leido, faltas = [], []
    if magia == b"\x7fELF":
        d = datos_elf(ruta)
        leido.append({"EM_X86_64": "X86-64", "EM_AARCH64": "AArch64"}.get(d["maquina"], d["maquina"]))
        chequeos = CHEQUEOS_ELF + (CHEQUEOS_AARCH64 if d["maquina"] == "EM_AARCH64" else [])
        for nombre, chequeo in chequeos:
            f = chequeo(d)
            if f:
                faltas.append((nombre, f))
            elif nombre == "fortified calls":
                leido.append(f"{fortificadas(d['simbolos'])} fortified calls")
            elif nombre == "glibc ceiling":
                leido.append("GLIBC_" + ".".join(map(str, max_glibc(d["versiones"]))))
            elif nombre == "PAC":
                leido.append(f"PAC in {firmadas(d['texto'])} functions")
            elif nombre != "own C++ runtime":
                leido.append(nombre)
        # BTI is reported: the linker marks a program for it only when every
        # object of the link is.
        if d["maquina"] == "EM_AARCH64":
            leido.append("BTI" if d["bti"] else "no BTI mark")
    elif magia[:2] == b"MZ":
        pe = datos_pe(ruta)
        for nombre, chequeo in CHEQUEOS_PE:
            f = chequeo(pe)
            faltas.append((nombre, f)) if f else leido.append(nombre)
    else:
        faltas.append(("format", "neither ELF nor PE"))
    return faltas, f"{ruta}: {', '.join(leido)}"


# --- Orders ------------------------------------------------------------------

def main(argv):
    orden, args = (argv[1], argv[2:]) if len(argv) > 1 else ("", [])
    try:
        if orden == "avisos" and len(args) == 5:
            orden_avisos(*args)
            return 0
        if orden == "check-notices" and len(args) == 3:
            faltas, informe = revisar_avisos(*args)
            print("\n".join(informe))
            for f in faltas:
                print(f"check-notices: {f}", file=sys.stderr)
            return 1 if faltas else 0
        if orden == "sbom" and len(args) >= 2:
            doc = sbom(args[1:], os.environ["MORVANE_VERSION"], int(os.environ["SOURCE_DATE_EPOCH"]))
            escribir(args[0], json_texto(doc))
            return 0
        if orden == "check-sbom" and len(args) >= 1:
            por_base = {re.sub(r"\.componentes$", "", os.path.basename(c)): c for c in args[1:]}
            try:
                with open(os.path.join(args[0], SBOM)) as f:
                    d = json.load(f)
            except (OSError, ValueError) as e:
                raise Falta(f"check-sbom: cannot read {SBOM}: {e}")
            faltas = revisar_documento(d)
            informe = []
            if not faltas:
                faltas, informe = revisar_release(args[0], d, por_base)
            print("\n".join(informe))
            for f in faltas:
                print(f"check-sbom: {f}", file=sys.stderr)
            if not faltas:
                print(f"{SBOM}: SPDX 2.3, {len(d['packages'])} packages, {len(d['relationships'])} "
                      "relationships: valid")
            return 1 if faltas else 0
        if orden == "check-hardening" and args:
            total = 0
            for ruta in args:
                faltas, linea = revisar_endurecimiento(ruta)
                if linea:
                    print(linea)
                for _, f in faltas:
                    print(f"check-hardening: {ruta}: {f}", file=sys.stderr)
                total += len(faltas)
            if total:
                print(f"check-hardening: {total} missing", file=sys.stderr)
            return 1 if total else 0
    except Falta as e:
        print(e, file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
