"""The package as users meet it: imported by a clean interpreter from the build folder, installed by
cmake --install, and as the Debian package python3-kcoord; its version, help and type stubs."""
import ast
import doctest
import os
import pathlib
import pydoc
import re
import subprocess
import sys

import pytest

from oracles import BUILD_DIR, PYTHON_DIR, SOURCE_DIR, VERSION, kcoord, run_kcoord

# What an installed package must do: import with numpy, convert a point to
# the command's digits, and say where it was found.
USE = (
    "import kcoord; t = kcoord.Transformer('bessel:tm-central', 'wgs84:utm52'); "
    "print(kcoord.__version__, t.transform_texts(198056.4417, 451935.2860, 38.21)['x'], "
    "kcoord.Transformer('epsg:5174', 'epsg:5186').transform_texts(200000, 500000)['y'], kcoord.__file__)"
)


def clean_python(*arguments, **options):
    """/usr/bin/python3 (the interpreter of the tests) with no user site and no PYTHON* variables."""
    return subprocess.run([sys.executable, "-I", *arguments], capture_output=True, text=True, check=True, **options)


def expect_use(printed, folder):
    version, x, y, file = printed.split()
    assert (version, x, y) == (VERSION, "321499.9577", "600304.7995")
    assert pathlib.Path(file).parent.parent == pathlib.Path(folder)


def test_the_build_folder_serves_python_from_the_top_of_the_tree():
    relative = os.path.relpath(PYTHON_DIR, SOURCE_DIR)
    environment = {"PATH": os.environ["PATH"], "PYTHONPATH": relative}
    printed = subprocess.run([sys.executable, "-s", "-c", USE], cwd=SOURCE_DIR, env=environment, capture_output=True,
                             text=True, check=True).stdout
    expect_use(printed, os.path.join(SOURCE_DIR, relative))


def test_the_version_is_the_projects():
    assert kcoord.__version__ == VERSION
    assert run_kcoord("--version").stdout.decode() == f"kcoord {VERSION}\n"


def test_help_explains_units_axes_and_errors():
    text = pydoc.render_doc(kcoord.Transformer, renderer=pydoc.plaintext)
    for words in ("easting", "longitude", "metres", "decimal degrees", "axis order", "ValueError", "ConversionError",
                  "TypeError", "NaN", "jobs", "GIL", "bit for bit"):
        assert words in text, words


def test_the_examples_of_the_docstrings_run():
    failures, tried = doctest.testmod(kcoord, extraglobs={"kcoord": kcoord}, optionflags=doctest.ELLIPSIS)
    assert (failures, tried > 4) == (0, True)


def stub_names(tree):
    """Names and, for classes, member names a stub declares."""
    names = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            functions = {member.name for member in node.body if isinstance(member, ast.FunctionDef)}
            attributes = {member.target.id for member in node.body if isinstance(member, ast.AnnAssign)}
            names[node.name] = sorted((functions | attributes) - {"__init__"})
        elif isinstance(node, ast.FunctionDef):
            names[node.name] = None
        elif isinstance(node, ast.AnnAssign):
            names[node.target.id] = None
    return names


def test_the_stubs_declare_what_the_extension_has():
    tree = ast.parse(pathlib.Path(kcoord._kcoord.__file__).with_name("_kcoord.pyi").read_text())
    module = kcoord._kcoord
    present = {}
    for name in dir(module):
        if name.startswith("_") and name != "__version__":
            continue
        value = getattr(module, name)
        if isinstance(value, type) and not issubclass(value, BaseException):
            present[name] = sorted(member for member in vars(value) if not member.startswith("_"))
        elif not isinstance(value, type):
            present[name] = None
    declared = {name: members for name, members in stub_names(tree).items()
                if name not in ("InputError", "OutputError")}
    assert declared == present


@pytest.mark.parametrize(
    "prefix, destdir",
    [("/usr", True), ("/usr/local", True), ("home/.local", False)],
    ids=["Debian's /usr", "/usr/local", "a prefix of one's own"],
)
def test_cmake_install_puts_the_package_where_the_interpreter_finds_it(prefix, destdir, tmp_path):
    root = tmp_path / "root"
    environment = dict(os.environ, DESTDIR=str(root)) if destdir else dict(os.environ)
    target = prefix if destdir else str(tmp_path / prefix)
    subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", target, "--component", "Python"], env=environment,
                   capture_output=True, check=True)
    installed = sorted((root if destdir else tmp_path).rglob("__init__.py"))
    assert len(installed) == 1 and installed[0].parent.name == "kcoord"
    assert not list((root if destdir else tmp_path).rglob("__pycache__"))
    site = installed[0].parent.parent
    if destdir:
        # Where it would be without DESTDIR is on the interpreter's own path.
        searched = clean_python("-c", "import sys; print('\\n'.join(sys.path))").stdout.splitlines()
        assert "/" + str(site.relative_to(root)) in searched
        expect_use(clean_python("-c", f"import sys; sys.path.insert(0, {str(site)!r}); {USE}").stdout, site)
    else:
        # A prefix such as ~/.local: the user site of that base.
        environment = {"PATH": os.environ["PATH"], "PYTHONUSERBASE": str(tmp_path / prefix)}
        printed = subprocess.run([sys.executable, "-c", USE], env=environment, cwd=tmp_path, capture_output=True,
                                 text=True, check=True).stdout
        expect_use(printed, site)


def deb_field(deb, field):
    return subprocess.run(["dpkg-deb", "--field", deb, field], capture_output=True, text=True,
                          check=True).stdout.strip()


def test_the_debian_package_imports_in_a_clean_interpreter_and_is_lintian_clean(tmp_path):
    config = os.path.join(BUILD_DIR, "CPackConfig.cmake")
    if not os.path.exists(config):
        pytest.skip("this build makes no packages (KCOORD_INSTALL is off)")
    subprocess.run(["cpack", "-G", "DEB", "--config", config, "-B", str(tmp_path), "-D",
                    "CPACK_COMPONENTS_ALL=Python"], capture_output=True, check=True)
    architecture = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                                  check=True).stdout.strip()
    deb = str(tmp_path / f"python3-kcoord_{VERSION}_{architecture}.deb")
    assert deb_field(deb, "Package") == "python3-kcoord"
    assert deb_field(deb, "Section") == "python"
    depends = deb_field(deb, "Depends").split(", ")
    for needed in ("python3-numpy", f"python3 (>= {sys.version_info[0]}.{sys.version_info[1]})"):
        assert needed in depends
    assert any(dependency.startswith("libproj") for dependency in depends), depends
    contents = subprocess.run(["dpkg-deb", "--contents", deb], capture_output=True, text=True, check=True).stdout
    files = sorted(line.split()[-1] for line in contents.splitlines() if not line.endswith("/"))
    site = "./usr/lib/python3/dist-packages/kcoord/"
    assert files == sorted([site + "__init__.py", site + "_kcoord.pyi", site + "py.typed",
                            site + "_kcoord" + kcoord._kcoord.__file__.rsplit("_kcoord", 1)[1],
                            "./usr/share/doc/python3-kcoord/changelog.gz", "./usr/share/doc/python3-kcoord/copyright"])
    root = tmp_path / "root"
    subprocess.run(["dpkg-deb", "--extract", deb, str(root)], check=True)
    dist_packages = root / "usr/lib/python3/dist-packages"
    expect_use(clean_python("-c", f"import sys; sys.path.insert(0, {str(dist_packages)!r}); {USE}").stdout,
               dist_packages)
    lintian = subprocess.run(["lintian", "--fail-on", "error,warning", deb], capture_output=True, text=True)
    assert lintian.returncode == 0, lintian.stdout + lintian.stderr


def readme_section(title):
    text = pathlib.Path(SOURCE_DIR, "README.md").read_text()
    start = text.index(f"\n## {title}\n")
    return text[start:text.index("\n## ", start + 1)]


@pytest.mark.parametrize("with_pandas", [False, True], ids=["numpy and files", "pandas"])
def test_the_readmes_examples_show_what_they_print(with_pandas, tmp_path, monkeypatch):
    if with_pandas:
        pytest.importorskip("pandas", reason="the README's pandas example runs where pandas is installed")
    blocks = re.findall(r"```pycon\n(.*?)```", readme_section("Python"), re.S)
    examples = "".join(block for block in blocks if with_pandas or "import pandas" not in block)
    # The points.csv of the command line's example.
    shown = re.search(r"\n    \$ cat points.csv\n((?:    [^$\n][^\n]*\n)+)", readme_section("Command line: kcoord"))
    (tmp_path / "points.csv").write_text("".join(line[4:] + "\n" for line in shown[1].splitlines()))
    monkeypatch.chdir(tmp_path)
    test = doctest.DocTestParser().get_doctest(examples, {}, "README.md, Python", "README.md", 0)
    report = []
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    runner.run(test, out=report.append)
    assert runner.failures == 0, "".join(report)
    assert (tmp_path / "utm.csv").read_bytes() == run_kcoord(
        "--from", "bessel:tm-central", "--to", "wgs84:utm52", "points.csv", cwd=tmp_path).stdout
