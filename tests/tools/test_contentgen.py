"""The content generators' package and the check that keeps content/ equal to their output."""
import io
import json
import math
import os
import shutil
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

TOOLS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
sys.path.insert(0, TOOLS)

import contentgen  # noqa: E402
import generate  # noqa: E402
import make_stunts_scene  # noqa: E402
from contentgen import career, city, tables, track  # noqa: E402
from contentgen.files import ContentFiles, GenerationError  # noqa: E402
from contentgen.objects import call, child, copy, obj, ref  # noqa: E402


class CheckCatchesDrift(unittest.TestCase):
    """The check run on a copy of content/ that was changed one way or another."""

    @classmethod
    def setUpClass(cls):
        cls.texts, cls.owners = generate.generate_all()

    def problems_after(self, change):
        with tempfile.TemporaryDirectory() as root:
            content = os.path.join(root, "content")
            shutil.copytree(contentgen.CONTENT, content)
            change(content)
            with tempfile.TemporaryDirectory() as regenerated:
                contentgen.files.write_texts(self.texts, regenerated)
                return generate.check(self.texts, self.owners, regenerated, content)

    def test_each_kind_of_drift_is_reported_with_the_file(self):
        def edit(path, old, new):
            def change(content):
                full = os.path.join(content, path)
                with open(full, encoding="utf-8") as f:
                    text = f.read()
                self.assertIn(old, text)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text.replace(old, new, 1))
            return change

        def remove(path):
            return lambda content: os.remove(os.path.join(content, path))

        def add(path, text):
            def change(content):
                with open(os.path.join(content, path), "w", encoding="utf-8") as f:
                    f.write(text)
            return change

        cases = [
            ("a generated scene edited by hand", edit("scenes/MainScene.json", '"fogEnd": 520', '"fogEnd": 521'),
             "content/scenes/MainScene.json: differs from what tools/make_main_scene.py writes"),
            ("a generated template edited by hand", edit("templates/Cars/Coupe.json", "9500", "9600"),
             "content/templates/Cars/Coupe.json: differs from what tools/make_cars.py writes"),
            ("only the layout of a generated file changed", edit("resources/CarList.json", "\n ", "\n  "),
             "content/resources/CarList.json: differs"),
            ("a generated file missing", remove("scenes/Drive.json"),
             "content/scenes/Drive.json: missing; tools/make_drive_scene.py writes it"),
            ("a file nobody accounts for", add("resources/Stray.json", "{}"),
             "content/resources/Stray.json: neither generated nor listed as hand-written"),
            ("a hand-written fixture missing", remove("scenes/Demo.json"),
             "content/scenes/Demo.json: listed as hand-written in tools/generate.py but missing"),
            ("a scene left out of the scene list", edit("scenes.json", '"scenes/Drive.json"', '"scenes/Drive2.json"'),
             "content/scenes/Drive.json: in no entry of content/scenes.json"),
        ]
        for what, change, expected in cases:
            with self.subTest(what):
                problems = self.problems_after(change)
                self.assertTrue(any(p.startswith(expected) for p in problems), problems)

    def test_the_repository_content_passes(self):
        self.assertEqual(self.problems_after(lambda content: None), [])

    def test_a_hand_edit_shows_the_changed_line_against_the_generated_one(self):
        problems = self.problems_after(lambda content: self._replace(content, "templates/Traffic/Van.json",
                                                                     '"mass": 1200', '"mass": 1300'))
        lines = [p.strip() for p in problems]
        self.assertTrue(any(p.startswith("-") and '"mass": 1300' in p for p in lines), problems)
        self.assertTrue(any(p.startswith("+") and '"mass": 1200' in p for p in lines), problems)

    @staticmethod
    def _replace(content, path, old, new):
        full = os.path.join(content, path)
        with open(full, encoding="utf-8") as f:
            text = f.read()
        with open(full, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))

    def test_the_command_exits_1_on_drift_and_0_on_a_clean_folder(self):
        with tempfile.TemporaryDirectory() as root:
            content = os.path.join(root, "content")
            shutil.copytree(contentgen.CONTENT, content)
            out, err = io.StringIO(), io.StringIO()
            with redirect_stdout(out), redirect_stderr(err):
                self.assertEqual(generate.main(["--check", "--content", content]), 0)
                self._replace(content, "scenes/WindowTest.json", '"TV 2026"', '"TV 2027"')
                self.assertEqual(generate.main(["--check", "--content", content]), 1)
            self.assertIn("content/scenes/WindowTest.json: differs", err.getvalue())


class References(unittest.TestCase):
    def scene_text(self, objects):
        files = ContentFiles()
        files.scene("Test", objects)
        return json.loads(files.texts()["scenes/Test.json"])

    def test_a_reference_is_the_path_where_the_object_ends_up(self):
        lamp = obj("Lamp")
        door = obj("Door", children=[lamp])
        parked = copy("Cars/Coupe", "Parked", pos=[4, 0, 6])
        switch = obj("Switch", comps=[{"type": "PushButton", "fields": {
            "door": ref(door), "lamp": ref(lamp), "onPressed": [call(lamp, "Lamp", "SetRange", 2)],
            "wheel": ref(parked, "WheelFrontLeft")}}])
        objects = self.scene_text([obj("Building", children=[door]), obj("Lot", children=[parked]), switch])["objects"]
        fields = objects[2]["components"][0]["fields"]
        self.assertEqual(fields["door"], "Building/Door")
        self.assertEqual(fields["lamp"], "Building/Door/Lamp")
        self.assertEqual(fields["onPressed"][0]["target"], "Building/Door/Lamp")
        self.assertEqual(fields["wheel"], "Lot/Parked/WheelFrontLeft")
        self.assertEqual(objects[1]["children"][0],
                         {"template": "Cars/Coupe", "name": "Parked", "transform": {"position": [4, 0, 6]}})

    def test_references_that_cannot_be_written_are_errors(self):
        outside = obj("Elsewhere")
        twin = obj("Twin", children=[obj("Part")])
        shared = obj("Shared")
        cases = [
            ("an object not in the file", [obj("A", comps=[{"type": "T", "fields": {"x": ref(outside)}}])],
             "not in this file"),
            ("a path two siblings share",
             [twin, obj("Twin"), obj("B", comps=[{"type": "T", "fields": {"x": ref(child(twin, "Part"))}}])],
             "names more than one object"),
            ("an object placed twice", [obj("A", children=[shared]), obj("B", children=[shared])], "placed twice"),
        ]
        for what, objects, message in cases:
            with self.subTest(what), self.assertRaisesRegex(GenerationError, message):
                self.scene_text(objects)

    def test_a_file_written_twice_is_an_error(self):
        files = ContentFiles()
        files.resource("CarList", "CarList", {})
        with self.assertRaisesRegex(GenerationError, "written twice"):
            files.resource("CarList", "CarList", {})


class Tables(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.saved = tables.TABLES
        tables.TABLES = self.folder.name

    def tearDown(self):
        tables.TABLES = self.saved
        self.folder.cleanup()

    def write(self, text):
        with open(os.path.join(self.folder.name, "t.json"), "w", encoding="utf-8") as f:
            f.write(text)

    def test_rows_are_read_strictly(self):
        cases = [
            ('{"rows": [{"name": "A", "price": 1}]}', None),
            ('{"rows": [{"name": "A", "price": 1, "name": "B"}]}', "key 'name' given twice"),
            ('{"rows": [{"name": "A"}]}', r"t.json: rows\[0\]: missing key 'price'"),
            ('{"rows": [{"name": "A", "price": 1}, {"name": "B", "prize": 2}]}', r"rows\[1\]: missing key 'price'"),
            ('{"rows": [{"name": "A", "price": 1, "colour": "#fff"}]}', "unknown key 'colour'"),
            ('{"rows": {"name": "A"}}', "expected an object with a list 'rows'"),
            ('{"rows": [1]}', "expected an object"),
            ('{"rows": [}', r"t.json:1:\d+: "),
        ]
        for text, error in cases:
            with self.subTest(text):
                self.write(text)
                if error is None:
                    self.assertEqual(tables.rows("t", "rows", ("name", "price")), [{"name": "A", "price": 1}])
                else:
                    with self.assertRaisesRegex(GenerationError, error):
                        tables.rows("t", "rows", ("name", "price"))


class RoadCoordinates(unittest.TestCase):
    def test_metres_and_road_lines(self):
        cases = [
            (12, 12),
            (-3.5, -3.5),
            ("L0", -city.HALF),
            ("L4", 0.0),
            ("L8", city.HALF),
            ("L4-20", -20.0),
            ("L3+28", -city.PITCH + 28),
            ("L0.5+20", -city.HALF + city.PITCH / 2 + 20),
            ("L2.5", -city.HALF + 2.5 * city.PITCH),
        ]
        for value, expected in cases:
            with self.subTest(value):
                got = city.coordinate(value)
                self.assertEqual(got, expected)
                self.assertIs(type(got), type(expected), "whole metres stay whole numbers in the files")

    def test_what_is_no_coordinate_is_an_error(self):
        for value in ["L9", "L4*2", "X4", "L-1", "4", "", True, None, [1]]:
            with self.subTest(value), self.assertRaises(GenerationError):
                city.coordinate(value)

    def test_a_place_is_two_coordinates_and_maybe_a_heading(self):
        self.assertEqual(city.at(["L4+4", "L4+24"]), (4.0, 24.0))
        self.assertEqual(city.at(["L4+4", "L4+24", 90], heading=True), (4.0, 24.0, 90))
        for bad, heading in [(["L4"], False), (["L4", "L4", 0], False), (["L4", "L4"], True), ("L4", False)]:
            with self.subTest(bad), self.assertRaises(GenerationError):
                city.at(bad, heading=heading)


class CareerLevels(unittest.TestCase):
    """The career levels table and the level contents built from its rows."""

    ROW = {"name": "Test", "instruction": "Go!", "spawn": ["L4", "L1+10", 0],
           "route": [{"gate": ["L4", "L2+28"]}, {"via": ["L4", "L3"]}, {"gate": ["L5-28", "L3"]},
                     {"swap": ["L5+28", "L3"]}],
           "finish": ["L6+28", "L3"]}

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        os.makedirs(os.path.join(self.folder.name, "career"))
        self.saved = tables.TABLES
        tables.TABLES = self.folder.name

    def tearDown(self):
        tables.TABLES = self.saved
        self.folder.cleanup()

    def rows_of(self, *rows):
        with open(os.path.join(self.folder.name, "career", "levels.json"), "w", encoding="utf-8") as f:
            json.dump({"levels": list(rows)}, f)
        return career.level_rows()

    def level(self, row):
        return career.level(3, row, "levels[2]", on_gate=[call("Flash", "GameObject", "SetActive", True)],
                            on_swap=[call("Game", "GameHandler", "buyCarInGamewithCoins")],
                            pickup_template="Cars/Pickup")

    def test_rows_are_checked(self):
        def with_route(route):
            return dict(self.ROW, route=route)
        gates = [{"gate": ["L4", f"L{k}+28"]} for k in range(2, 8)]
        cases = [
            ("a good row", self.ROW, None),
            ("two gates", with_route(gates[:2]), "2 gates; a level has 3 to 8"),
            ("nine gates", with_route(gates + [{"via": ["L4", "L8"]}] + [{"gate": [f"L{k}+28", "L8"]} for k in (4, 5, 6)]),
             "9 gates"),
            ("two swaps", with_route([{"swap": ["L4", "L2+28"]}, {"swap": ["L4", "L3+28"]}, gates[3]]),
             "more than one swap"),
            ("a step of two kinds", with_route([{"gate": ["L4", "L2+28"], "via": ["L4", "L3"]}] + gates[2:4]),
             r"route\[0\]: expected one of gate, via, swap"),
            ("an unknown step", with_route([{"jump": ["L4", "L2+28"]}] + gates[2:4]), r"route\[0\]"),
            ("no finish", {k: v for k, v in self.ROW.items() if k != "finish"}, "missing key 'finish'"),
        ]
        for what, row, error in cases:
            with self.subTest(what):
                if error is None:
                    self.assertEqual(self.rows_of(row), [row])
                else:
                    with self.assertRaisesRegex(GenerationError, error):
                        self.rows_of(row)

    def test_a_level_is_its_spawn_point_then_its_gates_in_driving_order(self):
        level = self.level(self.ROW)
        content = level.content
        self.assertEqual(content["name"], "Level3")
        self.assertIs(content["active"], False)
        # The level run takes the first child for the spawn point.
        self.assertEqual([c["name"] for c in content["children"]],
                         ["SpawnPoint", "Gate1", "Gate2", "Gate3", "Finish", "ParkedPickup", "PickupMarker"])
        handler = content["components"][0]
        self.assertEqual(handler["type"], "LevelHandler")
        fields = handler["fields"]
        self.assertEqual([r.target for r in fields["checkpoints"]], level.gates)
        self.assertIs(fields["CarToBeOn"].target, level.swap_car)
        self.assertIs(fields["CarToBeOff"].target, level.swap_marker)
        self.assertEqual(level.swap_car["template"], "Cars/Pickup")
        self.assertIs(level.swap_car["active"], False)
        for gate in level.gates:
            self.assertEqual(gate["tag"], "LevelCheckPoint")
        self.assertEqual(level.finish["tag"], "EndLevelCheckPoint")
        # Across the road each stands on: north-south, then east-west.
        self.assertEqual([g["transform"]["rotation"][1] for g in level.gates], [0, 90, 90])
        self.assertEqual(level.finish["transform"]["rotation"][1], 90)
        passed = [g["components"][1]["fields"]["OnCheckPointTriggerEvent"] for g in level.gates]
        self.assertEqual([len(p) for p in passed], [1, 1, 3])
        self.assertEqual(passed[2][1]["operation"], "buyCarInGamewithCoins")
        # The arch waits for the last gate: the route has to be driven.
        self.assertIs(level.finish["active"], False)
        self.assertIs(passed[2][2]["target"].target, level.finish)
        self.assertEqual((passed[2][2]["operation"], passed[2][2]["argument"]), ("SetActive", True))
        self.assertEqual(level.route, [(0.0, -158.0), (0.0, -84.0), (0.0, -56.0), (28.0, -56.0), (84.0, -56.0),
                                       (140.0, -56.0)])

    def test_routes_keep_to_the_roads(self):
        cases = [
            ("a leg across a block", dict(self.ROW, route=[{"gate": ["L5-28", "L3"]}] + self.ROW["route"][2:]),
             r"the way to route\[0\] \(28.0, -56.0\) leaves the road from \(0.0, -158.0\)"),
            ("a gate at a junction", dict(self.ROW, route=[{"gate": ["L4", "L3"]}] + self.ROW["route"][2:]),
             r"route\[0\].gate: .* is on a junction; give the heading"),
            ("a gate off the roads", dict(self.ROW, route=[{"gate": ["L4+20", "L2+28"]}] + self.ROW["route"][1:]),
             "is on no road"),
            ("the finish off its road", dict(self.ROW, finish=["L7", "L4+28"]), "the way to the finish"),
        ]
        for what, row, error in cases:
            with self.subTest(what), self.assertRaisesRegex(GenerationError, error):
                self.level(row)
        at_junction = dict(self.ROW, route=[{"gate": ["L4", "L3", 90]}] + self.ROW["route"][2:])
        self.assertEqual(self.level(at_junction).gates[0]["transform"]["rotation"], [0, 90, 0])

    def test_the_intro_flies_over_the_route_in_time_order(self):
        route = self.level(self.ROW).route
        poses = career.intro_poses(route)
        times = [p["time"] for p in poses]
        self.assertEqual(times, sorted(times))
        self.assertEqual(times[0], 0)
        over = [(p["position"][0], p["position"][2]) for p in poses[1:-1]]
        self.assertEqual(over, route)
        self.assertEqual(poses[-1]["position"], poses[-2]["position"])
        self.assertTrue(all(p["position"][1] > 30 for p in poses), "above the roofs")


if __name__ == "__main__":
    unittest.main()


class StuntTracks(unittest.TestCase):
    """The track builder: what the wheels stand on must be one surface, and the fall zone under
    all of it."""

    @staticmethod
    def surface_ends(slab):
        """The middles of a slab's front and back top edges, from what the file says."""
        t = slab["transform"]
        pitch_up, yaw, roll = -t["rotation"][0], t["rotation"][1], t["rotation"][2]
        m = track.rotation(pitch_up, yaw, roll)
        half = t["scale"][2] / 2
        up = [m[i][1] * t["scale"][1] / 2 for i in range(3)]
        along = [m[i][2] * half for i in range(3)]
        top = [t["position"][i] + up[i] for i in range(3)]
        return [top[i] - along[i] for i in range(3)], [top[i] + along[i] for i in range(3)]

    def lay(self, pieces):
        t = track.Track("Test", [0, 50, 0], heading=30)
        for name, args in pieces:
            getattr(t, name)(**args)
        t.save_point()
        t.finish()
        return t, json.loads(json.dumps(t.build()))

    def test_pieces_meet_surface_to_surface(self):
        cases = [
            ("a climb", [("straight", {"length": 40, "rise": 8}), ("straight", {"length": 10})]),
            ("a jump", [("straight", {"length": 10}), ("kicker", {"length": 12, "angle": 12}),
                        ("gap", {"length": 15, "drop": 2}), ("landing", {"length": 20, "angle": 20})]),
            ("a banked turn", [("straight", {"length": 10}), ("curve", {"radius": 30, "angle": -90, "bank": 12}),
                               ("straight", {"length": 10})]),
        ]
        for what, pieces in cases:
            with self.subTest(what):
                t, root = self.lay(pieces)
                road = [s for s in child(root, "Road")["children"] if not s["name"].startswith("Rail")]
                gaps = 0
                for a, b in zip(road, road[1:]):
                    end, start = self.surface_ends(a)[1], self.surface_ends(b)[0]
                    # Slabs of a turn overlap on the inside; their middles meet within a few cm.
                    step = math.dist(end, start)
                    if step > 1:
                        gaps += 1
                        self.assertGreater(step, 14, f"{a['name']} to {b['name']}")
                    else:
                        self.assertLess(abs(end[1] - start[1]), 0.05, f"{a['name']} to {b['name']}: a step")
                self.assertEqual(gaps, 1 if what == "a jump" else 0)

    def test_the_fall_zone_lies_under_all_the_road_and_gates_stand_on_it(self):
        t, root = self.lay([("straight", {"length": 30}), ("curve", {"radius": 40, "angle": 180, "bank": 10}),
                            ("straight", {"length": 30, "rise": -10})])
        road = child(root, "Road")["children"]
        tiles = child(root, "FallZone")["children"]
        lowest = min(s["transform"]["position"][1] for s in road)
        for s in road:
            x, _, z = s["transform"]["position"]
            self.assertTrue(any(abs(x - f["transform"]["position"][0]) <= f["transform"]["scale"][0] / 2 and
                                abs(z - f["transform"]["position"][2]) <= f["transform"]["scale"][2] / 2
                                for f in tiles), s["name"])
        for f in tiles:
            self.assertEqual(f["tag"], "StuntsFall")
            self.assertLessEqual(max(f["transform"]["scale"][0], f["transform"]["scale"][2]), 200)
            self.assertLess(f["transform"]["position"][1] + 5, lowest - 15)
        # A save point is where a car stands on the road under it: a fall puts the car there.
        gate = child(root, "SavePoints/SavePos0")
        self.assertAlmostEqual(gate["transform"]["position"][1], t.pos[1] + track.RIDE_HEIGHT, places=2)
        self.assertEqual(child(root, "Start"), root["children"][0])

    def test_a_bad_piece_names_its_track_and_row(self):
        cases = [
            ({"piece": "loop", "radius": 8}, r"tracks\[0\].pieces\[1\]: unknown piece 'loop'"),
            ({"piece": "curve", "radius": 8}, r"tracks\[0\].pieces\[1\]: missing key 'angle'"),
            ({"piece": "gap", "length": 8, "height": 2}, r"pieces\[1\]: unknown key 'height'"),
        ]
        for piece, error in cases:
            with self.subTest(piece["piece"]), self.assertRaisesRegex(GenerationError, error):
                make_stunts_scene.lay({"name": "T", "start": [0, 50, 0], "heading": 0, "width": 10, "colour": "#888888",
                                       "pieces": [{"piece": "straight", "length": 10}, piece, {"piece": "save"},
                                                  {"piece": "finish"}]},
                                      "tools/tables/stunts/tracks.json: tracks[0]")
