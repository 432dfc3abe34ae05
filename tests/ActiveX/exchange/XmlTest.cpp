/*
 * Tests both directions of the XML code: building a tree of TXmlElement and writing it with
 * Document, and reading text with ParseXml into TXmlNode. The writer's output is compared byte for
 * byte, in two encodings and three layouts. The reader has to be lenient about a missing child,
 * which gives an empty node that can be walked further, and strict about attributes asked for by
 * Attribute and documents that do not parse.
 */
#include "ActiveX/exchange/untXml.h"
#include "tests/support/Sandbox.h"

using testing::StartsWith;

TEST(Xml, WritesEscapedTextInTheDeclaredEncoding) {
    TXmlElement envelope("soap:Envelope");
    TXmlElement& item = envelope.Attribute("xmlns:soap", "urn:a&\"b\"").Add("Item");
    envelope.Add("Empty");
    // This reference came from an earlier Add, so adding Empty to the parent since then must not
    // have moved the item.
    item.Add("Name", "Я <Body> &amp; 5%s\r\n\x1D");

    // Text is escaped as given, so an entity already in it has its ampersand escaped again. Line
    // ends become character references, which a parser does not normalise, and the control
    // character 1D, which XML 1.0 forbids, becomes a space.
    const auto expected = [](std::string encoding, std::string letter) {
        return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\r\n" +
               "<soap:Envelope xmlns:soap=\"urn:a&amp;&quot;b&quot;\"><Item><Name>" + letter +
               " &lt;Body&gt; &amp;amp; 5%s&#13;&#10; </Name></Item><Empty></Empty></soap:Envelope>";
    };
    EXPECT_EQ(envelope.Document(), expected("utf-8", "\xD0\xAF"));
    EXPECT_EQ(envelope.Document(TXmlEncoding::Windows1251), expected("windows-1251", "\xDF"));
}

TEST(Xml, WritesOneElementALine) {
    TXmlElement request("request");
    request.Attribute("version", "1.0");
    request.Add("authorization").Attribute("term", "Я").Attribute("user", "");
    // Add returns the new child and Attribute the element itself, so payment lands inside body.
    request.Add("body").Attribute("type", "1").Add("payment").Attribute("type", "new");
    request.Add("full", "true");
    // Set after the children, the date must still appear in the opening tag.
    request.Attribute("date", "2013-05-14T09:22:03+04:00");

    EXPECT_EQ(request.Document(TXmlEncoding::Windows1251, TXmlLayout::ElementPerLine),
              "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
              "<request version=\"1.0\" date=\"2013-05-14T09:22:03+04:00\">\r\n"
              "<authorization term=\"\xDF\" user=\"\"></authorization>\r\n"
              "<body type=\"1\">\r\n"
              "<payment type=\"new\"></payment>\r\n"
              "</body>\r\n"
              "<full>true</full>\r\n"
              "</request>\r\n");
    EXPECT_EQ(request.Document(TXmlEncoding::Windows1251, TXmlLayout::Indented),
              "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
              "<request version=\"1.0\" date=\"2013-05-14T09:22:03+04:00\">\r\n"
              "  <authorization term=\"\xDF\" user=\"\"></authorization>\r\n"
              "  <body type=\"1\">\r\n"
              "    <payment type=\"new\"></payment>\r\n"
              "  </body>\r\n"
              "  <full>true</full>\r\n"
              "</request>\r\n");
}

TEST(Xml, ReadsAttributesAndWalksChildElements) {
    // FirstChild of the document passes over the comment to the answer element. The parsed result
    // is a temporary, so the nodes have to keep its content alive.
    const TXmlNode root =
        ParseXml(
            "<?xml version='1.0'?><!-- a --><answer><errors>\r\n <e id='0' message='\xD0\xAF'>ok</e></errors>"
            "<body><p id='1' name=''/><!-- b -->text<q id='2'/><?r?><p id='3'/></body></answer>")
            .FirstChild();
    const TXmlNode error = root["errors"].FirstChild();
    EXPECT_EQ(error.Attribute("id") + error.Attribute("message") + error.Text(), "0Яok");

    std::string ids;
    // The comment, text and processing instruction between the elements are skipped.
    for (const TXmlNode& child : root["body"].Children()) ids += child.Attribute("id");
    EXPECT_EQ(ids, "123");
    EXPECT_EQ(root["body"].FirstChild().Attribute("name"), "");
    // FindAttribute tells an empty value from a missing one without throwing.
    EXPECT_EQ(root["body"].FirstChild().FindAttribute("name"), "");
    EXPECT_EQ(root["body"].FirstChild().FindAttribute("other"), std::nullopt);
    EXPECT_EQ(root["extra"].FindAttribute("id"), std::nullopt);
    EXPECT_TRUE(root["body"]["q"].Children().empty());
    EXPECT_FALSE(root["body"]["q"].FirstChild());

    EXPECT_THAT([&] { error.Attribute("tran"); }, Raises<std::runtime_error>("В элементе <e> нет атрибута \"tran\""));
    EXPECT_THAT([&] { root["extra"].FirstChild().Attribute("id"); },
                Raises<std::runtime_error>(testing::HasSubstr("\"id\"")));
    EXPECT_TRUE(root["extra"].Children().empty());
}

TEST(Xml, ReadsChildrenByLocalNameAndWhatIsMissingAsEmpty) {
    // Names match without their prefix and among direct children alone: the Code of 9 inside Deep
    // comes first in the text, yet 0 is read. Of two equal names the first wins, and neither the
    // instruction nor the comment named Body is taken for the element.
    const TXmlNode body = ParseXml(
        "<s:Envelope xmlns:s='urn:s'>\r\n <?Body x?><!-- Body --><s:Body xmlns='urn:d'><Deep><Code>9</Code></Deep>"
        "<Code>0</Code><Code>1</Code><Message>a &lt; <![CDATA[<b>]]></Message><Blank/></s:Body></s:Envelope>")
        ["Envelope"]["Body"];
    EXPECT_EQ(body["Code"].Text(), "0");
    EXPECT_EQ(body["Message"].Text(), "a < <b>");
    EXPECT_TRUE(body["Blank"]);
    EXPECT_EQ(body["Blank"].Text(), "");
    EXPECT_FALSE(body["code"]);
    EXPECT_EQ(body["Fault"]["faultstring"].Text(), "");

    // Without a declaration the bytes are read as UTF-8; a byte order mark is accepted, and a
    // declared windows-1251 is obeyed.
    for (const char* bytes : {"<a>\xD0\xAF</a>", "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?><a>\xD0\xAF</a>",
                              "<?xml version='1.0' encoding='windows-1251'?><a>\xDF</a>"}) {
        EXPECT_EQ(ParseXml(bytes)["a"].Text(), "Я") << bytes;
    }
}

TEST(Xml, RefusesBrokenDocumentsAndEveryDtd) {
    // The last two declare the entity they use, so it is the DTD itself that has to be refused,
    // whether the entity is internal or names a file.
    for (const char* bytes :
         {"", "Bad Gateway", "<a><b>1</b>", "<a>&b;</a>", "<!DOCTYPE a [<!ENTITY b 'c'>]><a>&b;</a>",
          "<!DOCTYPE a [<!ENTITY b SYSTEM 'file:///C:/windows/win.ini'>]><a>&b;</a>"}) {
        EXPECT_THAT([&] { ParseXml(bytes); }, Raises(StartsWith("Ошибка разбора XML."))) << bytes;
    }
}
