// Writes progress files in the forms other builds and other settings of .NET's BinaryFormatter
// give, for the reader's fixtures (tests/fixtures/nrbf). Run under Mono:
//   mcs -nologo -out:make.exe MakeProgressVariants.cs && mono make.exe OUT_FOLDER
// Each file is written by the formatter itself. Two forms no build of ours writes, but any
// writer may (an array as a general array record, the root after another record of its class),
// are the formatter's own records put in that order by hand; the fixtures' reader then checks
// that .NET reads each of them.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;

// The record as another build of the game had it: the members it names, under the class name
// and library the game's files carry.
[Serializable]
sealed class Build : ISerializable
{
    public const string Library = "GameScripts, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    public readonly List<KeyValuePair<string, object>> Members = new List<KeyValuePair<string, object>>();
    public string ClassName = "LevelData";

    public Build Add(string name, object value) { Members.Add(new KeyValuePair<string, object>(name, value)); return this; }

    public void GetObjectData(SerializationInfo info, StreamingContext context)
    {
        info.FullTypeName = ClassName;
        info.AssemblyName = Library;
        foreach (var m in Members) info.AddValue(m.Key, m.Value, m.Value == null ? typeof(object) : m.Value.GetType());
    }
}

// Today's record, for the formatter's own member layout.
[Serializable]
public class LevelData
{
    public int[] Stars;
    public int highScore;
    public bool[] Levels;
    public bool IsGameStartedFirstTime;
}

static class MakeProgressVariants
{
    static byte[] Serialize(object graph, FormatterTypeStyle style)
    {
        var formatter = new BinaryFormatter();
        formatter.TypeFormat = style;
        formatter.Binder = new GameLibrary();
        using (var s = new MemoryStream()) { formatter.Serialize(s, graph); return s.ToArray(); }
    }

    static void Main(string[] args)
    {
        string folder = args[0];
        Directory.CreateDirectory(folder);
        Action<string, byte[]> save = (name, bytes) => File.WriteAllBytes(Path.Combine(folder, name), bytes);

        var today = new LevelData { Stars = new[] { 3, 1, 0 }, highScore = 0, Levels = new[] { true, true, false }, IsGameStartedFirstTime = false };
        // Member types only where the class does not give them.
        save("types-when-needed.dat", Serialize(today, FormatterTypeStyle.TypesWhenNeeded));

        // An earlier build, before highScore.
        save("earlier-no-highscore.dat", Serialize(new Build().Add("Stars", new[] { 2, 0 }).Add("Levels", new[] { true, true })
            .Add("IsGameStartedFirstTime", false), FormatterTypeStyle.TypesAlways));

        // A later build with members this one does not have: a string, an int, a long array.
        save("later-extra-members.dat", Serialize(new Build().Add("Stars", new[] { 3, 3, 2, 0 }).Add("playerName", "Ana")
            .Add("highScore", 0).Add("Levels", new[] { true, true, true, true }).Add("coins", 1234)
            .Add("lapTimes", new long[] { 61000, 59000 }).Add("IsGameStartedFirstTime", false), FormatterTypeStyle.TypesAlways));

        // A later build with nested records: one of the same class, a string array, a null.
        save("later-nested-records.dat", Serialize(new Build().Add("Stars", new[] { 1, 0 }).Add("highScore", 5)
            .Add("Levels", new[] { true, true }).Add("IsGameStartedFirstTime", false)
            .Add("previous", new Build().Add("Stars", new[] { 0 }).Add("highScore", 0).Add("Levels", new[] { true })
                .Add("IsGameStartedFirstTime", true))
            .Add("marks", new[] { "gold", null, "gold" }).Add("note", null), FormatterTypeStyle.TypesAlways));

        // A later build with a record of a class this build does not have: .NET cannot make it
        // and refuses the whole file; the game skips the member and keeps the progress.
        var best = new Build { ClassName = "BestRun" }.Add("level", 2).Add("driver", "Ana");
        save("later-unknown-class.dat", Serialize(new Build().Add("Stars", new[] { 2, 2, 0 }).Add("highScore", 0)
            .Add("Levels", new[] { true, true, true }).Add("best", best).Add("IsGameStartedFirstTime", false),
            FormatterTypeStyle.TypesAlways));

        // A later build with a member of a framework type: .NET makes that type to read it; the
        // game refuses to read any record that names a system type (and keeps the file aside).
        save("later-system-class.dat", Serialize(new Build().Add("Stars", new[] { 1 }).Add("highScore", 0)
            .Add("Levels", new[] { true }).Add("IsGameStartedFirstTime", false).Add("history", new List<int> { 1, 2 }),
            FormatterTypeStyle.TypesAlways));

        // Boolean bytes other than 0 and 1, in a plain member and in the array.
        var plain = Serialize(new LevelData { Stars = new[] { 0, 0, 0 }, Levels = new[] { true, false, false }, IsGameStartedFirstTime = false },
            FormatterTypeStyle.TypesAlways);
        save("boolean-bytes.dat", PatchBooleans(plain));

        save("general-array.dat", AsGeneralArray(Serialize(today, FormatterTypeStyle.TypesAlways)));
        save("root-after-its-class.dat", RootAfterItsClass(Serialize(today, FormatterTypeStyle.TypesAlways)));
    }

    // The formatter's file for LevelData { Stars = [0, 0, 0], Levels = [true, false, false], false }:
    // the plain Boolean and the array's first two entries become 2, 0xFF and 2.
    static byte[] PatchBooleans(byte[] b)
    {
        int levels = Find(b, new byte[] { 0x0F, 0x04, 0, 0, 0, 0x03, 0, 0, 0, 0x01 });
        b[levels + 10] = 0xFF;  // Levels[0]
        b[levels + 11] = 0x02;  // Levels[1]
        int flag = Find(b, new byte[] { 0x09, 0x04, 0, 0, 0 }) + 5;
        b[flag] = 0x02;         // IsGameStartedFirstTime
        return b;
    }

    // Stars (array record 3) as a general array record: single, rank 1, primitive Int32.
    static byte[] AsGeneralArray(byte[] b)
    {
        int at = Find(b, new byte[] { 0x0F, 0x03, 0, 0, 0 });
        var o = new List<byte>();
        for (int i = 0; i < at; i++) o.Add(b[i]);
        int length = BitConverter.ToInt32(b, at + 5);
        o.Add(0x07); o.AddRange(BitConverter.GetBytes(3)); o.Add(0x00); o.AddRange(BitConverter.GetBytes(1));
        o.AddRange(BitConverter.GetBytes(length)); o.Add(0x00); o.Add(0x08);
        for (int i = at + 10; i < b.Length; i++) o.Add(b[i]);
        return o.ToArray();
    }

    // Another LevelData record (id 9, its own arrays 10 and 11) written first, and the root
    // then written as a record that takes its class from that one (ClassWithId).
    static byte[] RootAfterItsClass(byte[] b)
    {
        int classAt = Find(b, new byte[] { 0x05, 0x01, 0, 0, 0 });
        int valuesAt = Find(b, new byte[] { 0x09, 0x03, 0, 0, 0 });
        var o = new List<byte>();
        for (int i = 0; i < classAt; i++) o.Add(b[i]);
        // The earlier record: the class record under id 9 with its own values.
        o.Add(0x05); o.AddRange(BitConverter.GetBytes(9));
        for (int i = classAt + 5; i < valuesAt; i++) o.Add(b[i]);
        o.Add(0x09); o.AddRange(BitConverter.GetBytes(10)); o.AddRange(BitConverter.GetBytes(77));
        o.Add(0x09); o.AddRange(BitConverter.GetBytes(11)); o.Add(0x01);
        o.Add(0x0F); o.AddRange(BitConverter.GetBytes(10)); o.AddRange(BitConverter.GetBytes(1)); o.Add(0x08); o.AddRange(BitConverter.GetBytes(9));
        o.Add(0x0F); o.AddRange(BitConverter.GetBytes(11)); o.AddRange(BitConverter.GetBytes(1)); o.Add(0x01); o.Add(0x00);
        // The root: ClassWithId 1 of metadata 9, then its values and arrays as written.
        o.Add(0x01); o.AddRange(BitConverter.GetBytes(1)); o.AddRange(BitConverter.GetBytes(9));
        for (int i = valuesAt; i < b.Length; i++) o.Add(b[i]);
        return o.ToArray();
    }

    static int Find(byte[] b, byte[] what)
    {
        for (int i = 0; i + what.Length <= b.Length; i++)
        {
            bool same = true;
            for (int j = 0; j < what.Length && same; j++) same = b[i + j] == what[j];
            if (same) return i;
        }
        throw new InvalidDataException("pattern not found");
    }
}

// Writes today's class under the game's library name, as the game's own build would.
sealed class GameLibrary : SerializationBinder
{
    public override void BindToName(Type type, out string assemblyName, out string typeName)
    {
        assemblyName = type == typeof(LevelData) ? Build.Library : null;
        typeName = type == typeof(LevelData) ? "LevelData" : null;
    }
    public override Type BindToType(string assemblyName, string typeName) { return null; }
}
